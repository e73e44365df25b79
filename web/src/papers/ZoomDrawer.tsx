// The cognitive zoom drawer: the breadcrumb of nested zooms, the current zoom's explanation with
// its actions (narration, the mark on the page, a review card, a study track), the sub-concepts to
// go deeper into and a free question about the passage.
import { ArrowRightIcon, PauseIcon, SpeakerHighIcon } from '@phosphor-icons/react';
import { zoomDepth, type PaperReview, type PaperZoom } from './paperRecords';
import { PaperMarkdown, PaperText, PaperTitle } from './PaperText';
import type { PaperStudioView } from './usePaperStudio';
import { questionZoomRequest, subConceptZoomRequest, zoomBreadcrumb } from './zoomRequest';

export const ZOOM_PENDING_TEXT = 'O Professor está destrinchando os fundamentos e destacando no PDF...';
export const ZOOM_EMPTY_TEXT = 'Clique em qualquer parágrafo do PDF ou use um dos botões abaixo para abrir um Zoom Cognitivo.';

interface Props {
  studio: PaperStudioView;
  paper: PaperReview;
}

export function ZoomDrawer({ studio, paper }: Props) {
  const zoom = studio.currentZoom;
  const chain = zoomBreadcrumb(zoom, paper.zooms);
  return (
    <section data-testid="cognitive-zoom-drawer" aria-label="Zoom Cognitivo" className="flex flex-col gap-3">
      {zoom ? (
        <nav aria-label="Caminho do Zoom Cognitivo" className="flex flex-wrap items-center gap-1 text-xs">
          <button type="button" className="text-[var(--color-accent-200)] underline" onClick={studio.closeDrawer}>
            Artigo
          </button>
          {chain.map((z, i) => (
            <span key={z.id} className="flex items-center gap-1">
              <span aria-hidden="true">/</span>
              <button
                type="button"
                aria-current={z.id === zoom.id ? 'true' : undefined}
                className={`max-w-[150px] truncate rounded px-1.5 py-0.5 ${z.id === zoom.id ? 'bg-[var(--color-accent-800)] text-[var(--color-accent-100)]' : 'text-[var(--color-neutral-300)] hover:underline'}`}
                onClick={() => studio.showZoom(z)}
              >
                Nv.{i + 1}: <PaperText>{z.concept_name || 'Trecho'}</PaperText>
              </button>
            </span>
          ))}
        </nav>
      ) : null}

      {studio.zoomPending ? (
        <p role="status" className="n-card p-4 text-sm text-[var(--color-accent-200)]">
          {ZOOM_PENDING_TEXT}
        </p>
      ) : !zoom ? (
        <p className="n-card p-4 text-sm text-[var(--color-neutral-400)]">{ZOOM_EMPTY_TEXT}</p>
      ) : (
        <ZoomCard studio={studio} zoom={zoom} />
      )}

      {zoom && Array.isArray(zoom.sub_concepts) && zoom.sub_concepts.length > 0 ? (
        <div className="flex flex-col gap-2">
          <p className="text-xs font-semibold text-[var(--color-neutral-300)]">Ir mais fundo (+1 nível na base de conhecimento):</p>
          {zoom.sub_concepts.map((sub, i) => (
            <button
              key={`${sub.name}-${i}`}
              type="button"
              className="n-btn n-btn-outline flex-col items-start gap-0.5 text-left"
              disabled={studio.zoomPending}
              onClick={() => void studio.askZoom(subConceptZoomRequest(sub, zoom))}
            >
              <span className="flex w-full items-center gap-2">
                <span className="font-semibold">
                  <PaperTitle>{sub.name}</PaperTitle>
                </span>
                <span className="ml-auto flex items-center gap-1 text-[11px] text-[var(--color-accent-200)]">
                  Zoom +1 <ArrowRightIcon aria-hidden="true" />
                </span>
              </span>
              {sub.why ? (
                <span className="text-xs text-[var(--color-neutral-400)]">
                  <PaperText>{sub.why}</PaperText>
                </span>
              ) : null}
            </button>
          ))}
        </div>
      ) : null}

      {zoom ? (
        <form
          className="flex flex-col gap-1.5"
          onSubmit={(e) => {
            e.preventDefault();
            if (studio.question.trim() && !studio.zoomPending) void studio.askZoom(questionZoomRequest(studio.question, zoom));
          }}
        >
          <label htmlFor="zoom-question" className="text-xs font-semibold text-[var(--color-neutral-300)]">
            Perguntar mais a fundo ao Professor sobre este ponto:
          </label>
          <div className="flex gap-1.5">
            <input
              id="zoom-question"
              className="n-input min-w-0 flex-1"
              placeholder="Ex: De onde vem esse termo na equação?"
              value={studio.question}
              onChange={(e) => studio.setQuestion(e.target.value)}
            />
            <button type="submit" className="n-btn n-btn-primary" disabled={studio.zoomPending || studio.question.trim() === ''}>
              Perguntar
            </button>
          </div>
        </form>
      ) : null}
    </section>
  );
}

function ZoomCard({ studio, zoom }: { studio: PaperStudioView; zoom: PaperZoom }) {
  const narrated = studio.lecture.narratedZoomId === String(zoom.id);
  const saving = studio.savingZoomId === String(zoom.id);
  const hasCard = Boolean(zoom.review_item_id);
  const hasTrack = Boolean(zoom.spawned_track_id);
  const creatingTrack = studio.creatingTrackKeys.has(String(zoom.id));
  const action = zoom.presentation_action;
  return (
    <article className="n-card flex flex-col gap-3 p-4">
      <h3 className="text-base font-semibold">
        <PaperText>{zoom.concept_name}</PaperText>
      </h3>
      <div className="flex flex-wrap items-center gap-2">
        <button type="button" className="n-btn n-btn-outline" aria-pressed={narrated} onClick={() => void studio.player.playZoomNarration(zoom)}>
          {narrated ? <PauseIcon aria-hidden="true" /> : <SpeakerHighIcon aria-hidden="true" />}
          {narrated ? 'Pausar voz' : 'Ouvir explicação'}
        </button>
        <span className="n-chip n-chip-accent">Profundidade {zoomDepth(zoom)}</span>
      </div>
      {zoom.excerpt ? <p className="text-sm italic text-[var(--color-neutral-400)]">“{String(zoom.excerpt).slice(0, 220)}”</p> : null}
      <PaperMarkdown text={zoom.answer_md} />
      <div className="flex flex-wrap gap-1.5">
        {action ? (
          <button
            type="button"
            className="n-btn n-btn-outline"
            onClick={() => {
              studio.setTab('aula');
              studio.player.showZoomAction({ ...action });
            }}
          >
            Ver marcação no PDF (Pág. {zoom.page_number ?? 1})
          </button>
        ) : null}
        <button type="button" className="n-btn n-btn-outline" disabled={saving || hasCard} onClick={() => void studio.makeReviewCard(zoom)}>
          {hasCard ? 'Salvo no FSRS' : saving ? 'Salvando...' : 'Virar Flashcard FSRS'}
        </button>
        <button
          type="button"
          className="n-btn n-btn-outline"
          disabled={hasTrack || creatingTrack}
          onClick={() => void studio.createTrack({ concept_name: zoom.concept_name ?? '', why_needed: zoom.excerpt ?? '', zoom_id: String(zoom.id) })}
        >
          {hasTrack ? 'Trilha criada' : 'Criar Trilha'}
        </button>
      </div>
    </article>
  );
}
