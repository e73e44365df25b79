import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { createRef, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeRecognizer } from '../test/fakeRecognizer';
import { installFakeRecorder, type InstalledRecorder } from '../test/fakeRecorder';
import { renderSuspensible } from '../test/renderSuspensible';
import { api } from './api';
import { VoiceInput, type VoiceInputProps } from './VoiceInput';
import { raiseNativePause } from './windowEvents';

vi.mock('./api', () => ({ api: { transcribeVoice: vi.fn() } }));

interface PendingTranscription {
  audio: Blob;
  signal: AbortSignal | undefined;
  resolve(text: string): void;
  reject(error: Error): void;
}

let transcriptions: PendingTranscription[] = [];
let mic: InstalledRecorder;

beforeEach(() => {
  vi.useFakeTimers();
  transcriptions = [];
  vi.mocked(api.transcribeVoice).mockImplementation(
    (audio: Blob, signal?: AbortSignal) =>
      new Promise((resolve, reject) => {
        transcriptions.push({ audio, signal, resolve: (text) => resolve({ text }), reject });
      }),
  );
  mic = installFakeRecorder({ supported: ['audio/webm;codecs=opus'] });
});

afterEach(() => {
  mic.uninstall();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
});

// Runs pending promise callbacks, due timers and the next animation frame.
const settle = (ms = 20) => act(() => vi.advanceTimersByTimeAsync(ms));

function Controlled({ initial = '', label = 'Mensagem', ...props }: { initial?: string; label?: string } & Partial<VoiceInputProps>) {
  const [value, setValue] = useState(initial);
  return (
    <VoiceInput
      {...(props as VoiceInputProps)}
      aria-label={label}
      value={value}
      onChange={(event) => setValue(event.target.value)}
    />
  );
}

const field = (label = 'Mensagem') => screen.getByLabelText(label) as HTMLTextAreaElement;

async function startRecording(name = 'Ditar mensagem', label?: string) {
  const scope = label ? within(field(label).closest('.voice-input') as HTMLElement) : screen;
  fireEvent.click(scope.getByRole('button', { name }));
  await settle();
}

async function stopAndSend(bytes = 2048) {
  mic.latest().record(bytes);
  fireEvent.click(screen.getByRole('button', { name: 'Parar ditado' }));
  await settle();
}

describe('VoiceInput', () => {
  it('records, shows each phase and inserts the transcription after the text with one blank', async () => {
    render(<Controlled initial="Estudar" />);
    const input = field();
    input.focus();
    input.setSelectionRange(7, 7);

    fireEvent.click(screen.getByRole('button', { name: 'Ditar mensagem' }));
    expect(screen.getByRole('status')).toHaveTextContent('Preparando o microfone…');
    expect(input).toHaveAttribute('aria-describedby', screen.getByRole('status').id);
    await settle();

    expect(screen.getByRole('status')).toHaveTextContent('Pode falar · Whisper');
    const stop = screen.getByRole('button', { name: 'Parar ditado' });
    expect(stop).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Cancelar ditado' })).toBeEnabled();

    await stopAndSend();
    expect(screen.getByRole('status')).toHaveTextContent('Transcrevendo a gravação…');
    expect(screen.getByRole('button', { name: 'Ditar mensagem' })).toBeDisabled();
    expect(transcriptions).toHaveLength(1);
    expect(transcriptions[0]!.audio.size).toBe(2048);
    expect(mic.streams[0]!.released).toBe(true);

    await act(async () => transcriptions[0]!.resolve('  Python  '));
    await settle();
    expect(input.value).toBe('Estudar Python');
    expect(document.activeElement).toBe(input);
    expect(input.selectionStart).toBe('Estudar Python'.length);
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Cancelar ditado' })).not.toBeInTheDocument();
  });

  it('inserts at the remembered caret while the text is unchanged', async () => {
    render(<Controlled initial="mundo" />);
    field().focus();
    field().setSelectionRange(0, 0);
    await startRecording();
    await stopAndSend();
    await act(async () => transcriptions[0]!.resolve('Olá'));
    await settle();
    expect(field().value).toBe('Olá mundo');
  });

  it('hands the text to the change handler of the newest committed render, never one that did not commit', async () => {
    const told: string[] = [];
    const view = renderSuspensible(
      (label) => <VoiceInput aria-label="Mensagem" value="" onChange={(event) => void told.push(`${label}: ${event.target.value}`)} />,
      'primeira',
    );
    await startRecording();
    await stopAndSend();
    view.rerender('segunda');
    view.suspend('suspensa');
    await act(async () => transcriptions[0]!.resolve('Olá'));
    await settle();
    expect(told).toEqual(['segunda: Olá']);
  });

  it('appends at the end of a field the user never entered, whatever its selection says', async () => {
    render(<Controlled initial="mundo" />);
    field().setSelectionRange(0, 0);
    await startRecording();
    await stopAndSend();
    await act(async () => transcriptions[0]!.resolve('Olá'));
    await settle();
    expect(field().value).toBe('mundo Olá');
  });

  it('appends at the end when the text was typed into during transcription', async () => {
    render(<Controlled initial="mundo" />);
    field().focus();
    field().setSelectionRange(0, 0);
    await startRecording();
    await stopAndSend();
    fireEvent.change(field(), { target: { value: 'mundo novo' } });

    await act(async () => transcriptions[0]!.resolve('Olá'));
    await settle();
    expect(field().value).toBe('mundo novo Olá');
  });

  const cancellations: Array<[string, (rerender: (ui: React.ReactElement) => void) => void]> = [
    [
      'the page becoming hidden',
      () => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    ['the field becoming disabled', (rerender) => rerender(<Controlled initial="rascunho" disabled />)],
    ['"native:pause"', () => raiseNativePause()],
  ];

  it.each(cancellations)('%s cancels a recording: nothing is sent or inserted', async (_name, trigger) => {
    const { rerender } = render(<Controlled initial="rascunho" />);
    await startRecording();
    mic.latest().record(1000);

    act(() => trigger(rerender));
    await settle();
    expect(mic.streams[0]!.released).toBe(true);
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
    expect(transcriptions).toEqual([]);
    expect(field().value).toBe('rascunho');
  });

  it.each(cancellations)('%s cancels a transcription: the request is aborted and its answer dropped', async (_name, trigger) => {
    const { rerender } = render(<Controlled initial="rascunho" />);
    await startRecording();
    await stopAndSend();

    act(() => trigger(rerender));
    expect(transcriptions[0]!.signal?.aborted).toBe(true);
    await act(async () => transcriptions[0]!.resolve('tarde demais'));
    await settle();
    expect(field().value).toBe('rascunho');
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });

  it('the cancel button ends the dictation and keeps the draft', async () => {
    render(<Controlled initial="rascunho" />);
    await startRecording();
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar ditado' }));
    await settle();
    expect(mic.streams[0]!.released).toBe(true);
    expect(screen.getByRole('button', { name: 'Ditar mensagem' })).toBeEnabled();
    expect(field().value).toBe('rascunho');
  });

  it('starting in a second field cancels the first without inserting its text', async () => {
    render(
      <>
        <Controlled label="Objetivo" initial="primeiro" />
        <Controlled label="Contexto" initial="segundo" />
      </>,
    );
    await startRecording('Ditar mensagem', 'Objetivo');
    mic.latest().record(500);

    await startRecording('Ditar mensagem', 'Contexto');
    expect(mic.streams[0]!.released).toBe(true);
    expect(screen.getAllByRole('status')).toHaveLength(1);
    expect(screen.getAllByRole('button', { name: 'Parar ditado' })).toHaveLength(1);

    await stopAndSend();
    expect(transcriptions).toHaveLength(1);
    await act(async () => transcriptions[0]!.resolve('texto'));
    await settle();
    expect(field('Objetivo').value).toBe('primeiro');
    expect(field('Contexto').value).toBe('segundo texto');
  });

  it('a recognition error inserts the words heard, shows the error and offers recording next', async () => {
    const speech = installFakeRecognizer();
    render(<Controlled initial="Revisar" />);
    fireEvent.click(screen.getByRole('button', { name: 'Ditar mensagem' }));
    await settle();
    const recognizer = speech.latest();
    act(() => recognizer.begin());
    expect(screen.getByRole('status')).toHaveTextContent('Pode falar · Reconhecimento do navegador');
    act(() => recognizer.hear('capítulo', 'dois'));
    expect(screen.getByRole('status')).toHaveTextContent('capítulo dois');

    act(() => recognizer.fail('network'));
    await settle();
    expect(field().value).toBe('Revisar capítulo dois');
    expect(screen.getByRole('alert')).toHaveTextContent(
      'O reconhecimento parou. Você pode gravar novamente para transcrever.',
    );
    expect(field()).toHaveAttribute('aria-describedby', screen.getByRole('alert').id);

    await startRecording('Gravar para transcrever');
    expect(speech.created).toHaveLength(1);
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent('Pode falar · Whisper');
  });

  it('a refused microphone shows the permission text and leaves the draft', async () => {
    mic.uninstall();
    mic = installFakeRecorder({ refuse: 'NotAllowedError' });
    render(<Controlled initial="rascunho" />);
    await startRecording();
    expect(screen.getByRole('alert')).toHaveTextContent('Permita o microfone nas configurações para usar o ditado.');
    expect(field().value).toBe('rascunho');
  });

  it('a failed transcription shows the service\'s message and leaves the draft', async () => {
    render(<Controlled initial="rascunho" />);
    await startRecording();
    await stopAndSend();
    await act(async () => transcriptions[0]!.reject(new Error('Áudio muito curto.')));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Áudio muito curto.');
    expect(field().value).toBe('rascunho');
    expect(screen.getByRole('button', { name: 'Gravar para transcrever' })).toBeEnabled();
  });

  it('unmounting during a dictation releases the microphone and aborts the request', async () => {
    const { unmount } = render(<Controlled />);
    await startRecording();
    await stopAndSend();
    unmount();
    expect(transcriptions[0]!.signal?.aborted).toBe(true);
    expect(mic.streams[0]!.released).toBe(true);
  });

  it('is disabled with its field, passes attributes and the ref on, and keeps the text at least 16 pixels', () => {
    const ref = createRef<HTMLInputElement>();
    const { container } = render(
      <VoiceInput
        as="input"
        ref={ref}
        aria-label="Desejo"
        placeholder="Um desejo…"
        className="n-input"
        style={{ fontSize: 13 }}
        disabled
        value="japonês"
        onChange={() => {}}
      />,
    );
    const input = screen.getByLabelText('Desejo');
    expect(input.tagName).toBe('INPUT');
    expect(ref.current).toBe(input);
    expect(input).toHaveAttribute('placeholder', 'Um desejo…');
    expect(input).toHaveClass('n-input');
    expect(input.style.fontSize).toBe('16px');
    expect(container.firstElementChild).toHaveClass('voice-input');
    expect(screen.getByRole('button', { name: 'Ditar mensagem' })).toBeDisabled();
  });
});
