// The selected track's record: its level and tiles, widening it into a new cycle (the level stays)
// and the cycles before, and the way out of the rotation.
import { useState } from 'react';
import { failureText } from '../core/failureText';
import { ShownTitle } from '../core/ShownText';
import { VoiceInput } from '../core/VoiceInput';
import { LevelBar } from './LevelBar';
import type { LevelLabelFn } from './studyPageState';
import type { StudyTrack } from './studyRecords';
import { accuracyText, extendedAlert } from './trackRules';
import { useTrackScope } from './kit/useTrackScope';
import { studyApi } from './studyApi';
import { WindowedList } from '../core/useListWindow';

export interface TrackPanelProps {
  track: StudyTrack;
  levelLabel: LevelLabelFn;
  onAbandon: () => void;
  onExtend: (track: StudyTrack) => unknown;
  showAlert: (message: string) => Promise<unknown>;
}

function Tile({ value, caption }: { value: string; caption: string }) {
  return (
    <div className="flex flex-col items-center gap-0.5 rounded-md" style={{ padding: '10px 6px', background: 'var(--color-bg)' }}>
      <strong className="font-mono text-base">{value}</strong>
      <span className="text-[10px] uppercase tracking-widest text-[var(--color-neutral-400)]">{caption}</span>
    </div>
  );
}

export function TrackPanel({ track, levelLabel, onAbandon, onExtend, showAlert }: TrackPanelProps) {
  const [extending, setExtending] = useState(false);
  const [feedback, setFeedback] = useState('');
  const [instructions, setInstructions] = useState('');
  const [sending, setSending] = useState(false);
  const blank = !feedback.trim() && !instructions.trim();

  // The extension being written belongs to one track: another track starts with an empty form.
  const isShown = useTrackScope(track.id, () => {
    setExtending(false);
    setFeedback('');
    setInstructions('');
    setSending(false);
  });

  const extend = async () => {
    if (blank || sending) return;
    const trackId = track.id;
    const stillShown = () => isShown(trackId);
    setSending(true);
    try {
      const extended = await studyApi.extendStudyTrack(trackId, feedback, instructions);
      if (stillShown()) {
        setExtending(false);
        setFeedback('');
        setInstructions('');
      }
      void onExtend(extended);
      await showAlert(extendedAlert(extended, levelLabel));
    } catch (failure) {
      await showAlert(`Falha ao estender: ${failureText(failure, '')}`);
    } finally {
      if (stillShown()) setSending(false);
    }
  };

  const extensions = Array.isArray(track.extensions) ? track.extensions : [];
  return (
    <section aria-label="Trilha" className="n-card-flat flex flex-col gap-3" style={{ padding: 16 }}>
      <div className="flex flex-wrap items-start gap-2">
        <div className="min-w-0 flex-1">
          <h3 className="m-0 text-base"><ShownTitle text={track.title} /></h3>
          {track.topic ? <p className="m-0 mt-0.5 text-xs text-[var(--color-neutral-400)]">{track.topic}</p> : null}
        </div>
        <button type="button" className="n-btn n-btn-ghost text-xs" aria-expanded={extending} onClick={() => setExtending((open) => !open)}>
          estender
        </button>
        <button type="button" className="n-btn n-btn-ghost text-xs" onClick={onAbandon}>
          abandonar
        </button>
      </div>
      <LevelBar level={track.level} max={10} />
      <p className="m-0 text-xs text-[var(--color-neutral-300)]">
        nv {track.level ?? '?'}/10 · <span style={{ color: 'var(--color-accent-300)' }}>{levelLabel(track.level)}</span>
      </p>
      <div className="grid grid-cols-4 gap-2">
        <Tile value={String(track.lessons_answered ?? 0)} caption="lições" />
        <Tile value={accuracyText(track)} caption="acerto" />
        <Tile value={`${track.streak_days ?? 0}d`} caption="sequência" />
        <Tile value={`nv ${track.max_level_reached ?? track.level ?? '?'}`} caption="topo" />
      </div>

      {extending ? (
        <form
          aria-label="Estender a trilha"
          className="flex flex-col gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            void extend();
          }}
        >
          <p className="n-kicker m-0">Estender a trilha</p>
          <p className="m-0 text-xs text-[var(--color-neutral-300)]">
            Conte o que consolidou e para onde quer seguir. O nível ({track.level ?? '?'} · {levelLabel(track.level)}) é preservado: estender amplia o
            escopo, não recomeça.
          </p>
          <VoiceInput
            className="n-input"
            rows={3}
            aria-label="O que você aprendeu"
            placeholder="O que você aprendeu neste ciclo"
            value={feedback}
            onChange={(event) => setFeedback(event.target.value)}
          />
          <VoiceInput
            className="n-input"
            rows={3}
            aria-label="Para onde seguir"
            placeholder="Para onde seguir agora (ex: entrar em equações logarítmicas e aplicações em juros)"
            value={instructions}
            onChange={(event) => setInstructions(event.target.value)}
          />
          <div className="flex gap-2">
            <button type="submit" className="n-btn n-btn-primary" disabled={blank || sending}>
              Estender
            </button>
            <button type="button" className="n-btn n-btn-ghost" onClick={() => setExtending(false)}>
              Cancelar
            </button>
          </div>
        </form>
      ) : null}

      {extensions.length > 0 ? (
        <div className="flex flex-col gap-2">
          <p className="n-kicker n-kicker-muted m-0">Ciclos anteriores ({extensions.length})</p>
          <WindowedList items={extensions.map((extension, i) => ({ extension, key: String(i) }))} keyOf={(cycle) => cycle.key} className="flex flex-col gap-2">
            {({ extension, key }) => (
              <div data-row-key={key} className="flex flex-col gap-0.5 text-xs">
                <span className="font-mono text-[var(--color-neutral-400)]">
                  {extension.date} · estava no nível {extension.level_at}
                </span>
                {extension.feedback ? <span>aprendeu: {extension.feedback}</span> : null}
                {extension.instructions ? <span style={{ color: 'var(--color-accent-300)' }}>seguir: {extension.instructions}</span> : null}
              </div>
            )}
          </WindowedList>
        </div>
      ) : null}
    </section>
  );
}
