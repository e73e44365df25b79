// The selected track has no lesson waiting: where else one waits, when the next comes, and the
// way to ask for it now.
import { Graph, Lightning } from '@phosphor-icons/react';
import { ShownTitle } from '../core/ShownText';
import type { LevelLabelFn } from './studyPageState';
import type { StudyTrack } from './studyRecords';
import { otherWaitingText } from './trackRules';

export interface NoPendingLessonProps {
  track: StudyTrack;
  outras: StudyTrack[];
  gerando: boolean;
  onGerar: () => void;
  onAbrirTrilha: (track: StudyTrack) => void;
  onArvore: () => void;
  levelLabel: LevelLabelFn;
}

export function NoPendingLesson({ track, outras, gerando, onGerar, onAbrirTrilha, onArvore, levelLabel }: NoPendingLessonProps) {
  return (
    <section aria-label="Nenhuma lição pendente" className="n-card-flat flex flex-col items-center gap-3 text-center" style={{ padding: 22 }}>
      <p className="m-0">
        Nenhuma lição pendente <strong>nesta trilha</strong>.
      </p>
      {outras.length > 0 ? (
        <>
          <p className="m-0 text-sm" style={{ color: 'var(--warn-text)' }}>
            {otherWaitingText(outras.length)}
          </p>
          <div className="flex flex-wrap justify-center gap-2">
            {outras.map((other) => (
              <button
                key={String(other.id)}
                type="button"
                className="n-chip n-chip-warn"
                style={{ border: 'none', cursor: 'pointer', minHeight: 28 }}
                onClick={() => onAbrirTrilha(other)}
              >
                📖 <ShownTitle text={other.title} />
              </button>
            ))}
          </div>
        </>
      ) : null}
      <p className="m-0 text-sm text-[var(--color-neutral-300)]">
        A próxima chega às 7h: no nível {track.level ?? '?'} ({levelLabel(track.level)}). Ou peça agora, se quiser adiantar.
      </p>
      <div className="flex flex-wrap justify-center gap-2">
        <button type="button" className="n-btn n-btn-primary" disabled={gerando} onClick={onGerar}>
          <Lightning size={14} weight="fill" aria-hidden="true" />
          {gerando ? 'Quillmark prepara a lição…' : 'Gerar próxima lição agora'}
        </button>
        <button type="button" className="n-btn n-btn-outline" onClick={onArvore}>
          <Graph size={14} aria-hidden="true" /> Árvore de conhecimento
        </button>
      </div>
      {gerando ? <p className="m-0 text-xs text-[var(--color-neutral-400)]">Você pode acompanhar a preparação acima.</p> : null}
    </section>
  );
}
