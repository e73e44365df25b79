// The player against the stand-in service: a narration prepared from nothing, followed until it
// is ready, and its second part fetched (real speech bytes from the stand-in).
import { configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startStudyService, type StudyService } from '../test/studyService';
import { makeLesson } from '../test/studyRecords';
import { LessonAudioPlayer } from './LessonAudioPlayer';

// Real HTTP, real speech synthesis and a service that steps every two seconds: wait generously.
configure({ asyncUtilTimeout: 20_000 });

let service: StudyService;
const blobs: Blob[] = [];

beforeAll(async () => {
  service = await startStudyService();
  URL.createObjectURL = (blob: Blob) => {
    blobs.push(blob);
    return `blob:parte-${blobs.length}`;
  };
  URL.revokeObjectURL = () => {};
  // The test environment has no media playback.
  HTMLMediaElement.prototype.pause = () => {};
});

afterAll(() => service.close());

it('prepares the narration, follows it to ready and plays part 2', { timeout: 120_000 }, async () => {
  const lesson = makeLesson({ id: 'les-calc-31', title: 'Regra da cadeia e funções compostas' });
  render(<LessonAudioPlayer lesson={lesson} />);
  const prepare = await screen.findByRole('button', { name: 'Preparar áudio' });
  fireEvent.click(prepare);
  expect(await screen.findByRole('button', { name: 'Preparando aula…' })).toBeDisabled();
  await screen.findByText(/^Preparando áudio: 1 de 3 partes\. Você pode sair desta tela e voltar depois\.$/, {}, { timeout: 45_000 });
  await screen.findByText('Parte 1 de 3', {}, { timeout: 45_000 });
  await waitFor(() => expect(screen.getByLabelText('Reprodutor: Abertura')).toHaveAttribute('src', 'blob:parte-1'));

  fireEvent.click(screen.getByRole('button', { name: 'Próxima parte' }));
  expect(screen.getByText('Parte 2 de 3')).toBeInTheDocument();
  await waitFor(() => expect(screen.getByLabelText('Reprodutor: Passo a passo')).toHaveAttribute('src', 'blob:parte-2'));
  const wav = new Uint8Array(await blobs[1].arrayBuffer());
  expect(new TextDecoder().decode(wav.subarray(0, 4))).toBe('RIFF');
  expect(screen.getByRole('button', { name: 'Parte anterior' })).toBeEnabled();
  fireEvent.click(screen.getByText('Ver roteiro falado'));
  expect(screen.getAllByText(/^Olá! Hoje a aula é Regra da cadeia/)).toHaveLength(1);

  const audio = (await service.requests()).filter((r) => r.includes('/audio/'));
  expect(audio.map((r) => r.replace(/nar-\w+/, 'nar'))).toEqual([
    'GET /study/lessons/les-calc-31/narration/nar/audio/0',
    'GET /study/lessons/les-calc-31/narration/nar/audio/1',
  ]);
});
