import { PencilSimpleIcon } from '@phosphor-icons/react';
import { cutTitle, ShownText, ShownTitle } from '../core/ShownText';
import { findEvidence, type ProfileClaim, type ProfileEvidence } from './profileMap';

export const CHANGED_RECORD_TEXT = 'Registro alterado';

export interface ProfileClaimsProps {
  claims: readonly ProfileClaim[];
  evidence: readonly ProfileEvidence[];
  onReview: (claim: ProfileClaim) => void;
}

// The summary's interpretations, each with the records it cites and a way to confirm or correct it.
export function ProfileClaims({ claims, evidence, onReview }: ProfileClaimsProps) {
  if (claims.length === 0) return null;
  return (
    <div className="grid gap-3 md:grid-cols-2">
      {claims.map((claim, index) => {
        const ids = Array.isArray(claim.evidence_ids) ? claim.evidence_ids : [];
        return (
          <article key={index} className="n-card flex flex-col gap-2 p-4" aria-label={claim.title ? cutTitle(claim.title).shown : undefined}>
            <span className="n-kicker">Interpretação a revisar</span>
            <h3 className="font-medium" style={{ fontSize: 15 }}><ShownTitle text={claim.title} /></h3>
            <p className="whitespace-pre-wrap break-words" style={{ fontSize: 13.5, color: 'var(--color-neutral-300)' }}><ShownText text={claim.detail} /></p>
            {ids.length > 0 ? (
              <details style={{ fontSize: 12.5 }}>
                <summary className="cursor-pointer" style={{ color: 'var(--color-accent-300)' }}>Ver evidências</summary>
                <ul className="mt-2 flex list-disc flex-col gap-1 pl-5" style={{ color: 'var(--color-neutral-300)' }}>
                  {ids.map((id, at) => (
                    <li key={`${String(id)}-${at}`} className="break-words">
                      {findEvidence(evidence, id)?.text ?? CHANGED_RECORD_TEXT}
                    </li>
                  ))}
                </ul>
              </details>
            ) : null}
            <div className="mt-auto pt-1">
              <button type="button" className="n-btn n-btn-outline inline-flex items-center gap-2" onClick={() => onReview(claim)}>
                <PencilSimpleIcon size={16} aria-hidden="true" />
                Revisar e confirmar
              </button>
            </div>
          </article>
        );
      })}
    </div>
  );
}
