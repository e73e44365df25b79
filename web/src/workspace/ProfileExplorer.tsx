import { ArrowRightIcon, PencilSimpleIcon, SparkleIcon, TrashIcon } from '@phosphor-icons/react';
import { PAGE, pageHref } from '../core/pageKeys';
import { ShownText, ShownTitle } from '../core/ShownText';
import { areaItems, evidenceKindLabel, fmtProfileDay, hasId, PROFILE_AREAS, type ProfileAreaKey, type ProfileEvidence } from './profileMap';

// An item's text inside its choice button: cut, with the whole text on hover.
const ITEM_CHARS = 400;

export interface ProfileExplorerProps {
  area: ProfileAreaKey;
  evidence: readonly ProfileEvidence[];
  selected: ProfileEvidence | null;
  onSelect: (item: ProfileEvidence) => void;
  onCorrect: (item: ProfileEvidence) => void;
  onForget: (item: ProfileEvidence) => void;
  onShare: () => void;
}

const sameId = (a: ProfileEvidence | null, b: ProfileEvidence) => a !== null && String(a.id) === String(b.id);

// The chosen area's records, and where the selected one came from.
export function ProfileExplorer({ area, evidence, selected, onSelect, onCorrect, onForget, onShare }: ProfileExplorerProps) {
  const items = areaItems(evidence, area);
  const label = PROFILE_AREAS.find((a) => a.key === area)?.label;
  return (
    <div className="grid gap-4 lg:grid-cols-2">
      <section className="n-card flex flex-col gap-3 p-4" aria-label="Explore seus registros">
        <span className="n-kicker">Explore seus registros</span>
        <h3 className="font-medium" style={{ fontSize: 16 }}>{label}</h3>
        {items.length === 0 ? (
          <p style={{ fontSize: 13.5, color: 'var(--color-neutral-400)' }}>
            Ainda não há registros nesta área. Você pode compartilhar uma preferência ou criar uma trilha.
          </p>
        ) : (
          <ul className="flex flex-col gap-2">
            {items.map((item) => {
              const chosen = sameId(selected, item);
              return (
                <li key={String(item.id)}>
                  <button
                    type="button"
                    aria-pressed={chosen}
                    className="flex w-full cursor-pointer items-center gap-3 p-3 text-left"
                    style={{
                      minHeight: 44,
                      borderRadius: 'var(--radius-md)',
                      background: chosen ? 'var(--color-accent-900)' : 'color-mix(in srgb, var(--color-text) 3%, transparent)',
                      boxShadow: chosen ? '0 0 0 1px var(--color-accent-400)' : 'none',
                    }}
                    onClick={() => onSelect(item)}
                  >
                    <span className="flex min-w-0 flex-1 flex-col gap-0.5">
                      <span className="n-kicker" style={{ letterSpacing: '0.12em' }}>
                        {item.confirmed ? 'Confirmado por você' : evidenceKindLabel(item.kind) ?? 'Registro'}
                      </span>
                      <span className="break-words" style={{ fontSize: 13.5 }}><ShownTitle text={item.text} max={ITEM_CHARS} /></span>
                    </span>
                    <ArrowRightIcon size={16} aria-hidden="true" style={{ flexShrink: 0, color: 'var(--color-neutral-400)' }} />
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </section>
      <section className="n-card flex flex-col gap-3 p-4" aria-label="De onde veio">
        {selected ? (
          <>
            <span className="n-kicker">De onde veio</span>
            <h3 className="font-medium" style={{ fontSize: 16 }}>{evidenceKindLabel(selected.kind) ?? 'Registro compartilhado'}</h3>
            <p className="whitespace-pre-wrap break-words" style={{ fontSize: 14 }}><ShownText text={selected.text} /></p>
            <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>{fmtProfileDay(selected.updated_at || selected.created_at)}</p>
            {selected.kind === 'observed_learning' ? (
              <p style={{ fontSize: 13, color: 'var(--color-neutral-300)' }}>
                {`${selected.correct ?? 0} acertos em ${selected.opportunities ?? 0} observações. Este sinal representa exercícios respondidos; não define sua capacidade.`}
              </p>
            ) : null}
            <div className="flex flex-wrap gap-2">
              {hasId(selected.memory_id) ? (
                <>
                  <button type="button" className="n-btn n-btn-outline inline-flex items-center gap-2" onClick={() => onCorrect(selected)}>
                    <PencilSimpleIcon size={16} aria-hidden="true" />
                    Corrigir
                  </button>
                  <button type="button" className="n-btn n-btn-danger inline-flex items-center gap-2" onClick={() => onForget(selected)}>
                    <TrashIcon size={16} aria-hidden="true" />
                    Esquecer
                  </button>
                </>
              ) : null}
              {hasId(selected.track_id) ? (
                <a href={pageHref(PAGE.study)} className="n-btn n-btn-outline inline-flex items-center gap-2">
                  Abrir estudos
                </a>
              ) : null}
            </div>
          </>
        ) : (
          <div className="flex flex-col items-start gap-3">
            <SparkleIcon size={28} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
            <p className="font-medium" style={{ fontSize: 15 }}>Você participa desta visão.</p>
            <p style={{ fontSize: 13.5, color: 'var(--color-neutral-400)' }}>
              Escolha um registro para ver sua origem. Corrija o que ficou errado e remova o que você não quer que o assistente use.
            </p>
            <button type="button" className="n-btn n-btn-primary" onClick={onShare}>
              Compartilhar uma preferência
            </button>
          </div>
        )}
      </section>
    </div>
  );
}
