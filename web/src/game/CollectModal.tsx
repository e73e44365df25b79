import { Trophy } from '@phosphor-icons/react';
import { useId } from 'react';
import { ShownTitle } from '../core/ShownText';
import { Spinner } from '../core/Spinner';
import { STAGE_FOCUS, useStageFocus } from '../core/useStageFocus';
import { missionIcon } from './automationsLook';
import { missionLabel, type ShadowView } from './automationSummary';
import { awaitingText, collectedText, rewardsLine } from './automationTexts';
import { DialogHeading } from './DialogHeading';
import { CornerMark, FocusOverlay } from './FocusOverlay';
import type { Mission, MissionOutcome, ResolveMissionsAnswer, Shadow } from './gameRecords';
import { RankBadge } from './RankBadge';

interface CollectModalProps {
  ready: readonly ShadowView[];
  collecting: boolean;
  result: ResolveMissionsAnswer | null;
  onClose: () => void;
  onCollect: () => void;
}

// The returning automations, then what their missions brought back.
export function CollectModal({ ready, collecting, result, onClose, onCollect }: CollectModalProps) {
  const titleId = useId();
  const outcomes = new Map<string, MissionOutcome>();
  for (const outcome of result?.outcomes ?? []) if (outcome) outcomes.set(String(outcome.shadow_id), outcome);
  // The collect button goes with the rows it collected: the focus moves to what they brought back.
  const content = useStageFocus(result === null ? null : 'result');

  return (
    <FocusOverlay labelledBy={titleId} busy={false} onClose={onClose} maxWidth={440} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      <div ref={content}>
        {result === null ? (
          <>
            <DialogHeading id={titleId} kicker="[ AUTOMAÇÕES RETORNANDO ]" title={awaitingText(ready.length)} onClose={onClose} />
            <ul className="mt-4 flex flex-col gap-2">
              {ready.map(({ shadow, mission }) => (
                <CollectRow
                  key={String(shadow.id)}
                  shadow={shadow}
                  mission={mission}
                  line={`${mission ? missionLabel(mission.mission_type) : '·'} · ${mission?.duration_hours ?? '?'}h · Dif ${mission?.difficulty ?? '?'}`}
                />
              ))}
            </ul>
            <div className="mt-5 flex justify-end gap-2">
              <button type="button" className="n-btn" disabled={collecting} onClick={onClose}>
                Depois
              </button>
              <button type="button" className="n-btn n-btn-primary" disabled={collecting} onClick={onCollect}>
                {collecting ? (
                  <Spinner />
                ) : (
                  <Trophy size={15} aria-hidden="true" />
                )}
                {collecting ? 'Coletando…' : 'Coletar Recompensas'}
              </button>
            </div>
          </>
        ) : (
          <>
            <div className="flex flex-col items-center gap-1 text-center">
              <Trophy size={34} weight="fill" aria-hidden="true" style={{ color: 'var(--gold)' }} />
              <p className="n-kicker">QUILLMARK</p>
              <h2 id={titleId} {...STAGE_FOCUS} tabIndex={-1} className="text-base font-semibold">
                As automações retornaram.
              </h2>
              <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>{collectedText(result)}</p>
            </div>
            <ul className="mt-4 flex flex-col gap-2">
              {ready.map(({ shadow, mission }) => {
                const outcome = outcomes.get(String(shadow.id));
                const failed = outcome?.success === false;
                const label = mission ? missionLabel(mission.mission_type).toLowerCase() : 'missão';
                return (
                  <CollectRow
                    key={String(shadow.id)}
                    shadow={shadow}
                    mission={mission}
                    tint={failed ? '--warn' : '--ok'}
                    line={`${failed ? 'falhou em' : 'retornou de'} ${label}`}
                    extra={outcome ? rewardsLine(outcome.rewards) : ''}
                  />
                );
              })}
            </ul>
            <div className="mt-5 flex justify-end">
              <button type="button" className="n-btn n-btn-primary" onClick={onClose}>
                Fechar
              </button>
            </div>
          </>
        )}
      </div>
    </FocusOverlay>
  );
}

function CollectRow({ shadow, mission, line, tint, extra }: { shadow: Shadow; mission: Mission | undefined; line: string; tint?: string; extra?: string }) {
  const RowIcon = missionIcon(mission?.mission_type);
  return (
    <li
      className="flex items-center gap-3 rounded-md px-3 py-2"
      style={{ background: tint ? `color-mix(in srgb, var(${tint}) 12%, transparent)` : 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}
    >
      <RowIcon size={18} aria-hidden="true" style={{ color: tint ? `var(${tint}-text)` : 'var(--color-accent-300)', flexShrink: 0 }} />
      <div className="min-w-0 flex-1">
        <p className="break-words text-sm">
          <ShownTitle text={shadow.name} />
          {tint ? <span style={{ color: `var(${tint}-text)` }}> {line}</span> : null}
        </p>
        {!tint ? <p style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>{line}</p> : null}
        {extra ? <p style={{ fontSize: 11, color: 'var(--ok-text)' }}>{extra}</p> : null}
      </div>
      <RankBadge rank={shadow.rank || 'E'} size={24} fontSize={11} />
    </li>
  );
}
