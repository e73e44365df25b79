import { SparkleIcon } from '@phosphor-icons/react';
import { useRef, useState, type FormEvent } from 'react';
import { workspaceApi } from './workspaceApi';
import { failureText } from '../core/failureText';
import { Spinner } from '../core/Spinner';
import { VoiceInput } from '../core/VoiceInput';

export function WishForm({ onCreated }: { onCreated: () => unknown }) {
  const [text, setText] = useState('');
  const [planning, setPlanning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    const title = text.trim();
    if (!title || busy.current) return;
    busy.current = true;
    setPlanning(true);
    setError(null);
    try {
      await workspaceApi.planWish(title, '');
      setText('');
      await onCreated();
    } catch (failure) {
      setError(failureText(failure, 'Falha ao gerar plano'));
    } finally {
      busy.current = false;
      setPlanning(false);
    }
  }

  return (
    <form onSubmit={(e) => void submit(e)} className="flex flex-col gap-2">
      {/* A narrow window puts the button under the field, which keeps the whole width for its placeholder. */}
      <div className="flex flex-wrap items-center gap-2 rounded-lg border p-2" style={{ borderColor: 'var(--color-border, rgba(255,255,255,0.12))' }}>
        <div className="min-w-0 flex-1 max-sm:basis-full [&_.voice-input>div]:w-full [&_input]:min-w-0 [&_input]:flex-1">
          <VoiceInput
            as="input"
            aria-label="Desejo"
            className="n-input w-full"
            placeholder="Um desejo… ex: aprender japonês"
            value={text}
            disabled={planning}
            onChange={(e) => setText(e.target.value)}
          />
        </div>
        <button type="submit" className="n-btn n-btn-primary shrink-0 max-sm:w-full" disabled={planning || text.trim() === ''}>
          {planning ? <Spinner size={16} tone="current" /> : <SparkleIcon aria-hidden />}
          {planning ? 'Quillmark planeja…' : 'Criar plano'}
        </button>
      </div>
      {planning && (
        <p className="text-xs italic" style={{ color: 'var(--color-text-muted)' }}>
          Quillmark pesquisa (web, PT+EN) e transforma o desejo em metas recorrentes. Pode levar alguns segundos…
        </p>
      )}
      {error && (
        <p role="alert" className="text-sm" style={{ color: 'var(--bad-text)' }}>
          {error}
        </p>
      )}
    </form>
  );
}
