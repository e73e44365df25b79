// The new-track form of the left column: what to study, sources to send once the track exists,
// the starting level and the questions per lesson. The page owns the fields and creates the track.
import { Books, FileText, X } from '@phosphor-icons/react';
import { useRef, type Dispatch, type SetStateAction } from 'react';
import { VoiceInput } from '../core/VoiceInput';
import { pendingSourceName, type LevelLabels, type NewTrackFields, type PendingSource } from './studyPageState';
import { createButtonText } from './trackRules';

export interface NewTrackFormProps {
  fields: NewTrackFields;
  setFields: Dispatch<SetStateAction<NewTrackFields>>;
  labels: LevelLabels;
  pendingSources: PendingSource[];
  setPendingSources: Dispatch<SetStateAction<PendingSource[]>>;
  urlDraft: string;
  setUrlDraft: (url: string) => void;
  busy: boolean;
  progress: string;
  onCreate: () => void;
  onCancel: () => void;
}

export function NewTrackForm({
  fields,
  setFields,
  labels,
  pendingSources,
  setPendingSources,
  urlDraft,
  setUrlDraft,
  busy,
  progress,
  onCreate,
  onCancel,
}: NewTrackFormProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const set = (name: keyof NewTrackFields) => (event: { target: { value: string } }) =>
    setFields((current) => ({ ...current, [name]: event.target.value }));

  const appendUrl = () => {
    const url = urlDraft.trim();
    if (!url) return;
    setPendingSources((current) => [...current, { kind: 'url', url }]);
    setUrlDraft('');
  };

  const working = busy || progress !== '';
  // Only the button creates: Enter belongs to the address field alone, so the form has no submit
  // button and never submits itself.
  return (
    <form
      aria-label="Nova trilha"
      className="n-card flex flex-col gap-3"
      style={{ padding: 14, boxShadow: '0 0 0 1px var(--color-accent)' }}
      onSubmit={(event) => event.preventDefault()}
    >
      <VoiceInput
        as="input"
        className="n-input"
        aria-label="Título"
        placeholder="Título (ex: Logaritmos)"
        autoFocus
        value={fields.title}
        onChange={set('title')}
      />
      <VoiceInput className="n-input" rows={2} aria-label="O que estudar" placeholder="O que estudar, em detalhe" value={fields.topic} onChange={set('topic')} />
      <VoiceInput
        className="n-input"
        rows={2}
        aria-label="Preferências"
        placeholder="Preferências (opcional)"
        value={fields.guidance}
        onChange={set('guidance')}
      />

      <fieldset className="flex min-w-0 flex-col gap-2 rounded-md" style={{ border: '1px solid var(--color-divider)', padding: 10 }}>
        <legend className="n-kicker n-kicker-muted px-1">Fontes (opcional)</legend>
        {pendingSources.length > 0 ? (
          <ul className="m-0 flex list-none flex-col gap-1 p-0" aria-label="Fontes a enviar">
            {pendingSources.map((source, i) => (
              <li key={i} className="flex min-w-0 items-center gap-2 text-xs">
                {source.kind === 'file' ? <FileText size={13} aria-hidden="true" /> : <Books size={13} aria-hidden="true" />}
                <span className="min-w-0 flex-1 truncate">{pendingSourceName(source)}</span>
                <button
                  type="button"
                  className="n-btn n-btn-ghost"
                  style={{ minHeight: 24, padding: '0 6px' }}
                  aria-label={`Tirar ${pendingSourceName(source)}`}
                  disabled={working}
                  onClick={() => setPendingSources((current) => current.filter((_, at) => at !== i))}
                >
                  <X size={11} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <div className="flex flex-wrap items-center gap-2">
          <button type="button" className="n-btn n-btn-outline text-xs" disabled={working} onClick={() => chooser.current?.click()}>
            + Arquivo
          </button>
          <input
            ref={chooser}
            type="file"
            multiple
            hidden
            aria-label="Arquivos da nova trilha"
            onChange={(event) => {
              const files = Array.from(event.target.files ?? []);
              // Reset, so that choosing the same file again is a change too.
              event.target.value = '';
              if (files.length > 0) setPendingSources((current) => [...current, ...files.map((file) => ({ kind: 'file' as const, file }))]);
            }}
          />
          <input
            className="n-input min-w-0 flex-1"
            style={{ minHeight: 36, minWidth: 120 }}
            aria-label="URL da fonte"
            placeholder="ou uma URL"
            value={urlDraft}
            disabled={working}
            onChange={(event) => setUrlDraft(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                appendUrl();
              }
            }}
          />
          <button type="button" className="n-btn n-btn-outline" aria-label="Adicionar URL" disabled={working || !urlDraft.trim()} onClick={appendUrl}>
            +
          </button>
        </div>
        <p className="m-0 text-xs text-[var(--color-neutral-400)]">
          Com fontes, a lição do dia nasce do SEU material: cada arquivo é indexado no motor de estudo da trilha.
        </p>
      </fieldset>

      <div className="flex flex-wrap gap-3">
        <label className="flex min-w-0 flex-1 flex-col gap-1 text-xs text-[var(--color-neutral-400)]">
          Nível inicial
          <select className="n-input" value={String(fields.level)} onChange={set('level')}>
            {Object.keys(labels).map((key) => (
              <option key={key} value={key}>
                {key}: {labels[key]}
              </option>
            ))}
          </select>
        </label>
        <label className="flex flex-col gap-1 text-xs text-[var(--color-neutral-400)]" style={{ width: 96 }}>
          Questões
          <input type="number" className="n-input" min={1} max={10} value={fields.questions_per_lesson} onChange={set('questions_per_lesson')} />
        </label>
      </div>

      <div className="flex flex-wrap gap-2">
        <button type="button" className="n-btn n-btn-primary" disabled={!fields.title.trim() || working} onClick={onCreate}>
          {createButtonText(progress, busy, pendingSources.length)}
        </button>
        <button type="button" className="n-btn n-btn-ghost" disabled={working} onClick={onCancel}>
          Cancelar
        </button>
      </div>
    </form>
  );
}
