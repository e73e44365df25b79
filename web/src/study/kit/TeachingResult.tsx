// A finished tutor answer beyond its text: the concept map, figures, media and what it relied on.
import type { RecordId } from './kitRecords';
import { LessonFigure } from './LessonFigure';
import { MindMap } from './MindMap';
import { TeachingMedia } from './TeachingMedia';
import { mediaEntries, type TeachingResultData } from './teaching';

export interface TeachingResultProps {
  result: TeachingResultData | null | undefined;
  jobId: RecordId;
}

export function TeachingResult({ result, jobId }: TeachingResultProps) {
  if (!result) return null;
  const nodes = result.nodes ?? [];
  const figures = result.figures ?? [];
  const sources = result.grounding?.sources_used ?? [];
  return (
    <div className="qm-learning-panel flex flex-col gap-3">
      {nodes.length > 0 ? <MindMap nodes={nodes} /> : null}
      {figures.map((fig, index) => (
        <LessonFigure key={index} fig={fig} />
      ))}
      {mediaEntries(result).map(({ file, captions, poster }, index) => (
        <TeachingMedia key={`${file.name}:${index}`} jobId={jobId} file={file} captions={captions} poster={poster} />
      ))}
      {result.grounding?.grounded === true ? (
        <details className="text-sm">
          <summary className="cursor-pointer">Referências utilizadas</summary>
          <ul className="m-0 mt-1 pl-5">
            {sources.map((source, index) => (
              <li key={`${String(source.id)}:${index}`}>{source.title || String(source.id)}</li>
            ))}
          </ul>
        </details>
      ) : (
        <p className="m-0 text-xs text-[var(--color-neutral-400)]">
          Explicação baseada no conteúdo da aula e no conhecimento geral do professor.
        </p>
      )}
    </div>
  );
}
