import { useRef, useState } from 'react';
import { failureText } from '../core/failureText';
import { Spinner } from '../core/Spinner';
import { useModalLayer } from '../core/useModalLayer';
import { VoiceInput } from '../core/VoiceInput';
import { studyApi } from '../study/studyApi';
import { CornerMark } from './FocusOverlay';

export const ONBOARDING_SUGGESTIONS = ['Matemática do ENEM', 'Inglês técnico', 'React', 'Estatística'] as const;

export interface OnboardingProps {
  /** True after a track was created, false when the user skips. */
  onClose: (createdTrack: boolean) => void;
}

// The first-run dialog: what the user wants to learn becomes the first study track. The backdrop
// ignores clicks and there is no Escape: it ends by creating a track or by "Pular".
export function Onboarding({ onClose }: OnboardingProps) {
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const topic = text.trim();
  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef);

  const create = async () => {
    if (topic === '' || busy) return;
    setBusy(true);
    setError(null);
    try {
      await studyApi.createStudyTrack({ title: topic, topic });
    } catch (failure) {
      setError(failure instanceof Error ? failureText(failure, 'Falha ao criar a trilha.') : 'Falha ao criar a trilha.');
      setBusy(false);
      return;
    }
    onClose(true);
  };

  return (
    <div
      ref={layerRef}
      className="fixed inset-0 z-[200] flex items-center justify-center p-4"
      style={{ background: 'color-mix(in srgb, var(--color-neutral-900) 78%, transparent)', backdropFilter: 'blur(6px)' }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="onboarding-title"
        className="relative flex w-full max-w-[460px] flex-col gap-4 rounded-[var(--radius-lg)]"
        style={{
          padding: 26,
          background: 'linear-gradient(180deg, color-mix(in srgb, var(--color-accent) 12%, var(--color-surface)), var(--color-surface))',
          boxShadow: '0 0 0 1px var(--color-accent-500)',
        }}
      >
        <CornerMark at="top-left" />
        <CornerMark at="bottom-right" />
        <p className="n-kicker">[ Despertar · 1 de 1 ]</p>
        <h2 id="onboarding-title" style={{ fontSize: 24, fontWeight: 600, lineHeight: 1.2 }}>
          Você foi escolhido comvocê.
        </h2>
        <p style={{ fontSize: 14, color: 'var(--color-neutral-300)' }}>
          O que você quer aprender? Quillmark cria sua primeira trilha e gera a lição do dia no seu nível.
        </p>
        <VoiceInput
          autoFocus
          rows={3}
          aria-label="O que você quer aprender?"
          className="n-input w-full"
          style={{ resize: 'none' }}
          placeholder="Ex: matemática do ENEM, inglês, React…"
          disabled={busy}
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <div className="flex flex-wrap gap-1.5">
          {ONBOARDING_SUGGESTIONS.map((suggestion) => {
            const chosen = text === suggestion;
            return (
              <button
                key={suggestion}
                type="button"
                className="n-chip min-h-[30px] cursor-pointer"
                aria-pressed={chosen}
                disabled={busy}
                style={
                  chosen
                    ? { color: 'var(--color-accent-200)', background: 'color-mix(in srgb, var(--color-accent) 18%, transparent)' }
                    : undefined
                }
                onClick={() => setText(suggestion)}
              >
                {suggestion}
              </button>
            );
          })}
        </div>
        {error ? (
          <p role="alert" style={{ fontSize: 12, color: 'var(--bad-text)' }}>
            {error}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <button type="button" className="n-btn n-btn-ghost" disabled={busy} onClick={() => onClose(false)}>
            Pular
          </button>
          <button type="button" className="n-btn n-btn-primary" disabled={busy || topic === ''} aria-busy={busy} onClick={() => void create()}>
            {busy ? <Spinner /> : null}
            Criar minha trilha
          </button>
        </div>
      </div>
    </div>
  );
}
