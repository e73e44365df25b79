// The generation hook and banner against the stand-in service: a lesson requested for the demo's
// calculus track, followed through its stages until the page is told it is ready.
import { configure, act, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startStudyService, type StudyService } from '../test/studyService';
import { GenerationBanner } from './GenerationBanner';
import { useLessonGeneration } from './useLessonGeneration';
import { readGenerationKey } from './studyStorage';
import type { RecordId } from './kit/kitRecords';

// Real HTTP, real speech synthesis and a service that steps every two seconds: wait generously.
configure({ asyncUtilTimeout: 20_000 });

let service: StudyService;

beforeAll(async () => {
  service = await startStudyService();
});

afterAll(() => service.close());

function Column({ trackId, onReady }: { trackId: RecordId; onReady: (trackId: RecordId) => void }) {
  const generation = useLessonGeneration(trackId, onReady);
  return (
    <>
      <GenerationBanner {...generation} onRetry={() => void generation.start().catch(() => {})} />
      <button type="button" disabled={generation.busy} onClick={() => void generation.start().catch(() => {})}>
        Gerar próxima lição agora
      </button>
    </>
  );
}

it('follows a requested lesson to SUCCEEDED and tells the page once', { timeout: 120_000 }, async () => {
  const ready: RecordId[] = [];
  render(<Column trackId="trk-calculo" onReady={(id) => void ready.push(id)} />);
  const request = await screen.findByRole('button', { name: 'Gerar próxima lição agora' });
  await act(async () => {
    fireEvent.click(request);
    fireEvent.click(request);
  });
  expect(readGenerationKey('u-demo', 'trk-calculo')).toMatch(/^[0-9a-f-]{32,36}$/);
  await screen.findByText('Escrevendo a aula', {}, { timeout: 45_000 });
  await screen.findByText('Salvando a lição', {}, { timeout: 45_000 });
  await screen.findByRole('button', { name: 'Gerar próxima lição agora', hidden: false });
  await act(() => new Promise((resolve) => setTimeout(resolve, 3000)));
  expect(ready).toEqual(['trk-calculo']);
  expect(screen.queryByRole('status')).toBeNull();
  expect(readGenerationKey('u-demo', 'trk-calculo')).toBeNull();
  const requests = await service.requests();
  expect(requests.filter((r) => r.startsWith('POST'))).toEqual(['POST /study/tracks/by-id/trk-calculo/lesson-generation']);
});

it('shows the demo physics track’s failure and resumes it', { timeout: 120_000 }, async () => {
  render(<Column trackId="trk-fisica" onReady={() => {}} />);
  const alert = await screen.findByRole('alert');
  expect(alert).toHaveTextContent('A lição ainda não ficou pronta');
  expect(alert).toHaveTextContent('Duas questões da lição tinham a mesma resposta');
  fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
  await screen.findByText(/Consultando fontes e preparando a lição|Aguardando o início da preparação/);
  const posts = (await service.requests()).filter((r) => r.startsWith('POST') && !r.includes('trk-calculo'));
  expect(posts).toEqual(['POST /study/operations/op-fisica-07/resume']);
});
