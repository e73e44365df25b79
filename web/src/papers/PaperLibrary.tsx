// The library column: the new-paper card (PDF upload, arXiv import, depth) and the list of papers.
import { CircleNotch, CloudArrowUp } from '@phosphor-icons/react';
import { useRef, type FormEvent } from 'react';
import { paperChip, paperFacts, type ChipTone } from './paperLibrary';
import { DEPTH_OPTIONS, type PaperId, type PaperReview } from './paperRecords';
import { PaperTitle } from './PaperText';

const CHIP_CLASS: Record<ChipTone, string> = { ok: 'n-chip n-chip-ok', warn: 'n-chip n-chip-warn', accent: 'n-chip n-chip-accent' };
const ARXIV_EXAMPLE = 'https://arxiv.org/abs/1706.03762';

export interface NewPaperCardProps {
  busy: boolean;
  arxivText: string;
  depth: number;
  onArxivTextChange: (text: string) => void;
  onDepthChange: (depth: number) => void;
  onUpload: (file: File) => unknown;
  onImport: (event: FormEvent<HTMLFormElement>) => unknown;
}

export function NewPaperCard({ busy, arxivText, depth, onArxivTextChange, onDepthChange, onUpload, onImport }: NewPaperCardProps) {
  const input = useRef<HTMLInputElement>(null);
  const blank = arxivText.trim() === '';

  async function chosen(target: HTMLInputElement) {
    const file = target.files?.[0];
    try {
      if (file) await onUpload(file);
    } finally {
      // Emptied whatever happened, so the same file can be chosen again.
      target.value = '';
    }
  }

  return (
    <section aria-label="Novo artigo" className="n-card flex flex-col gap-3 p-4">
      <div className="flex items-baseline justify-between gap-2">
        <span className="n-kicker">Novo artigo</span>
        <span className="text-xs" style={{ color: 'var(--color-neutral-400)' }}>
          PDF ou arXiv
        </span>
      </div>
      <input
        ref={input}
        type="file"
        accept="application/pdf,.pdf"
        data-testid="paper-pdf-input"
        aria-label="Arquivo PDF do artigo"
        className="hidden"
        tabIndex={-1}
        onChange={(e) => void chosen(e.currentTarget)}
      />
      <button
        type="button"
        disabled={busy}
        aria-busy={busy}
        onClick={() => input.current?.click()}
        className="flex w-full flex-col items-center gap-1.5 rounded-lg border-2 border-dashed px-4 py-5 text-center transition-colors hover:bg-[color-mix(in_srgb,var(--color-accent)_8%,transparent)] disabled:hover:bg-transparent"
        style={{
          borderColor: 'color-mix(in srgb, var(--color-accent) 40%, transparent)',
          cursor: busy ? 'wait' : 'pointer',
          color: 'var(--color-text)',
        }}
      >
        {busy ? (
          <>
            <CircleNotch size={26} className="animate-spin" aria-hidden style={{ color: 'var(--color-accent-300)' }} />
            <span className="text-sm font-medium">Processando PDF e preparando aula em áudio...</span>
          </>
        ) : (
          <>
            <CloudArrowUp size={26} aria-hidden style={{ color: 'var(--color-accent-300)' }} />
            <span className="text-sm font-medium">Subir arquivo PDF do computador</span>
            <span className="text-xs" style={{ color: 'var(--color-neutral-400)' }}>
              Extrai páginas, coordenadas, equações e prepara a aula falada do Professor
            </span>
          </>
        )}
      </button>

      <form onSubmit={(e) => void onImport(e)} className="flex flex-col gap-1.5">
        <label htmlFor="paper-arxiv-input" className="text-xs" style={{ color: 'var(--color-neutral-300)' }}>
          Ou importe direto pelo ID / link do arXiv:
        </label>
        <div className="flex gap-2">
          <input
            id="paper-arxiv-input"
            className="n-input min-w-0 flex-1"
            placeholder={`Ex: 1706.03762 ou ${ARXIV_EXAMPLE}`}
            value={arxivText}
            onChange={(e) => onArxivTextChange(e.target.value)}
            autoComplete="off"
            spellCheck={false}
          />
          <button type="submit" className="n-btn n-btn-primary shrink-0" disabled={busy || blank}>
            Importar
          </button>
        </div>
      </form>

      <label className="flex flex-col gap-1.5 text-xs" style={{ color: 'var(--color-neutral-300)' }}>
        Profundidade inicial:
        <select className="n-input w-full min-w-0 text-sm" value={depth} onChange={(e) => onDepthChange(Number(e.target.value))}>
          {DEPTH_OPTIONS.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
    </section>
  );
}

export interface PaperListProps {
  papers: readonly PaperReview[];
  loading: boolean;
  selectedId: PaperId | null;
  onSelect: (id: PaperId) => void;
}

export function PaperList({ papers, loading, selectedId, onSelect }: PaperListProps) {
  return (
    <section aria-label="Sua biblioteca" className="n-card flex min-h-0 flex-col gap-3 p-4">
      <span className="n-kicker">Sua biblioteca ({papers.length})</span>
      {loading ? (
        <p role="status" className="text-sm" style={{ color: 'var(--color-accent-300)' }}>
          Carregando seus artigos...
        </p>
      ) : papers.length === 0 ? (
        <p className="text-sm" style={{ color: 'var(--color-neutral-400)' }}>
          Suba seu primeiro PDF ou informe um ID do arXiv para assistir à aula do Professor.
        </p>
      ) : (
        <ul className="flex flex-col gap-2">
          {papers.map((paper) => {
            const selected = selectedId !== null && String(paper.id) === String(selectedId);
            const chip = paperChip(paper);
            return (
              <li key={String(paper.id)}>
                <button
                  type="button"
                  aria-pressed={selected}
                  onClick={() => onSelect(String(paper.id))}
                  className="flex w-full flex-col gap-1.5 rounded-lg border p-3 text-left transition-colors"
                  style={{
                    borderColor: selected ? 'var(--color-accent)' : 'color-mix(in srgb, var(--color-text) 10%, transparent)',
                    background: selected ? 'color-mix(in srgb, var(--color-accent) 12%, transparent)' : 'transparent',
                  }}
                >
                  <span className="flex items-start justify-between gap-2">
                    <span className="line-clamp-2 min-w-0 text-sm font-medium break-words" style={{ color: 'var(--color-text)' }}>
                      <PaperTitle>{paper.title}</PaperTitle>
                    </span>
                    <span className={`${CHIP_CLASS[chip.tone]} shrink-0`}>{chip.label}</span>
                  </span>
                  <span className="text-xs" style={{ color: 'var(--color-neutral-400)' }}>
                    {paperFacts(paper)}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
