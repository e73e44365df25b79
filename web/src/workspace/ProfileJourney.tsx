import { ShownText, ShownTitle } from '../core/ShownText';
import { claimsOf, evidenceKindLabel, fmtProfileDay, journeyItems, type ProfileClaim, type ProfileEvidence, type ProfileHistoryEntry } from './profileMap';

export interface ProfileJourneyProps {
  history: readonly ProfileHistoryEntry[];
  evidence: readonly ProfileEvidence[];
  onShowEvidence: (claim: ProfileClaim) => void;
}

// How the map changed over time, then the user's path as a timeline.
export function ProfileJourney({ history, evidence, onShowEvidence }: ProfileJourneyProps) {
  const journey = journeyItems(evidence);
  return (
    <section className="n-card flex flex-col gap-4 p-4" aria-label="Trajetória">
      <span className="n-kicker">O caminho até aqui</span>
      {history.length > 0 ? (
        <div className="flex flex-col gap-2">
          <h3 className="font-medium" style={{ fontSize: 16 }}>Como seu mapa evoluiu</h3>
          {history.map((entry) => {
            const claims = claimsOf(entry);
            return (
              <details key={String(entry.id)} className="n-card-flat p-3">
                <summary className="cursor-pointer" style={{ fontSize: 13.5 }}>
                  {`${fmtProfileDay(entry.created_at)} · ${claims.length} interpretações`}
                </summary>
                <ul className="mt-3 flex flex-col gap-3">
                  {claims.map((claim, index) => (
                    <li key={index} className="flex flex-col items-start gap-1">
                      <span className="font-medium" style={{ fontSize: 13.5 }}><ShownTitle text={claim.title} /></span>
                      <span className="break-words" style={{ fontSize: 13, color: 'var(--color-neutral-300)' }}><ShownText text={claim.detail} /></span>
                      <button type="button" className="n-btn n-btn-ghost" style={{ fontSize: 12.5 }} onClick={() => onShowEvidence(claim)}>
                        Ver evidência
                      </button>
                    </li>
                  ))}
                </ul>
              </details>
            );
          })}
        </div>
      ) : null}
      {journey.length === 0 ? (
        <p style={{ fontSize: 13.5, color: 'var(--color-neutral-400)' }}>Seu caminho aparece aqui conforme você estudar e concluir tarefas.</p>
      ) : (
        <ol aria-label="Sua trajetória" className="flex flex-col gap-4 pl-5" style={{ borderLeft: '1px solid var(--color-divider)', marginLeft: 6 }}>
          {journey.map((item) => (
            <li key={String(item.id)} className="relative flex flex-col gap-0.5">
              <span
                aria-hidden="true"
                className="absolute rounded-full"
                style={{ left: -25, top: 5, width: 9, height: 9, background: 'var(--color-accent-300)' }}
              />
              <span style={{ fontSize: 11.5, color: 'var(--color-neutral-400)' }}>{fmtProfileDay(item.created_at)}</span>
              <span className="break-words" style={{ fontSize: 13.5 }}><ShownText text={item.text} /></span>
              <span className="n-kicker n-kicker-muted" style={{ letterSpacing: '0.12em' }}>{evidenceKindLabel(item.kind) ?? 'Registro'}</span>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
