import { ArrowClockwiseIcon, SparkleIcon } from '@phosphor-icons/react';
import { useEffect } from 'react';
import { cacheUserId } from '../core/apiClient';
import { appStorage } from '../core/appStorage';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { useOwnedStore } from '../core/useOwnedStore';
import { useLatest } from '../core/useLatest';
import { useStore } from '../core/useStore';
import { ProfileClaims } from './ProfileClaims';
import { ProfileDrawing } from './ProfileDrawing';
import { ProfileExplorer } from './ProfileExplorer';
import { ProfileJourney } from './ProfileJourney';
import { ProfileMapController, type ProfileView } from './profileMapController';
import { ProfileReviewDialog } from './ProfileReviewDialog';
import { areaCounts, claimsOf, evidenceOf, findEvidence, firstName, hasId, historyOf, mapCountsLine } from './profileMap';
import { RecordsPanel } from './RecordsPanel';
import { workspaceApi } from './workspaceApi';
import { teachingApi } from '../study/kit/teachingApi';

const VIEWS: ReadonlyArray<{ key: ProfileView; label: string }> = [
  { key: 'map', label: 'Seu mapa' },
  { key: 'journey', label: 'Trajetória' },
  { key: 'records', label: 'Registros e auditoria' },
];

export const PROFILE_REFRESH_EVENTS = ['MEMORY.WRITTEN', 'STUDY.LESSON_COMPLETED', 'TEACHING.READY'];
const INTRO_FALLBACK =
  'Suas preferências, seus objetivos e o que você aprende formam esta visão. Explore cada ponto para ver de onde ele veio.';

// The profile's map, journey and records, drawn from the page's controller.
export function ProfileMapView() {
  const dialog = useDialog();
  const confirm = useLatest(dialog.showConfirm);
  const controller = useOwnedStore(
    () =>
      new ProfileMapController({
        api: {
          getProfileMap: workspaceApi.getProfileMap,
          consolidateProfile: workspaceApi.consolidateProfile,
          configureProfileRefresh: workspaceApi.configureProfileRefresh,
          deleteMemory: workspaceApi.deleteMemory,
          updateMemory: workspaceApi.updateMemory,
          confirmProfile: workspaceApi.confirmProfile,
          getTeachingJob: teachingApi.getTeachingJob,
        },
        storage: appStorage,
        userId: cacheUserId,
        confirm: (message, options) => confirm()(message, options),
        newKey: () => crypto.randomUUID(),
      }),
  );
  const { map, area, selectedId, error, busy, savingSetting, view, review, reviewText, reviewError } = useStore(controller);
  const { load, consolidate, changeAutomatic, forgetItem, openReview, confirmReview, showClaimEvidence, chooseArea, setView } = controller;

  useEffect(() => controller.start(), [controller]);

  useAutoRefresh(load, PROFILE_REFRESH_EVENTS);

  const evidence = evidenceOf(map);
  const selected = findEvidence(evidence, selectedId);

  return (
    <div className="qm-learning-panel flex flex-col gap-4">
      <ConfirmDialog dialog={dialog.dialog} onConfirm={dialog.handleConfirm} onCancel={dialog.handleCancel} />
      <div className="flex flex-wrap items-center gap-2">
        {VIEWS.map(({ key, label }) => (
          <button
            key={key}
            type="button"
            aria-pressed={view === key}
            className={`n-btn ${view === key ? 'n-btn-primary' : 'n-btn-outline'}`}
            onClick={() => setView(key)}
          >
            {label}
          </button>
        ))}
        <button type="button" aria-label="Atualizar mapa" title="Atualizar mapa" className="n-btn n-btn-ghost ml-auto" style={{ minWidth: 44 }} onClick={() => void load()}>
          <ArrowClockwiseIcon size={18} aria-hidden="true" />
        </button>
      </div>

      {error ? (
        <div role="alert" className="n-card px-4 py-3" style={{ color: 'var(--bad-text)', fontSize: 13.5 }}>
          {error}
        </div>
      ) : null}
      {!map && !error ? (
        <div role="status" className="n-card px-4 py-3" style={{ fontSize: 13.5, color: 'var(--color-neutral-400)' }}>
          Reunindo seu mapa…
        </div>
      ) : null}

      {view === 'records' ? <RecordsPanel /> : null}
      {view === 'journey' && map ? <ProfileJourney history={historyOf(map)} evidence={evidence} onShowEvidence={showClaimEvidence} /> : null}
      {view === 'map' && map ? (
        <>
          <section
            aria-label="Sua visão"
            className="n-card flex flex-col gap-4 p-4 sm:p-6"
            style={{ background: 'linear-gradient(135deg, var(--color-surface), color-mix(in srgb, var(--color-accent) 6%, var(--color-surface)))' }}
          >
            <div className="flex flex-col gap-2">
              <span className="n-kicker">Uma visão que evolui com você</span>
              <h2 className="font-medium" style={{ fontSize: 22 }}>{`${firstName(map.name)}, este é o seu mapa.`}</h2>
              <p className="whitespace-pre-wrap break-words" style={{ fontSize: 14, color: 'var(--color-neutral-300)' }}>
                {map.summary?.introduction || INTRO_FALLBACK}
              </p>
            </div>
            <div className="flex flex-wrap items-center gap-4">
              <button
                type="button"
                className="n-btn n-btn-primary inline-flex items-center gap-2"
                disabled={busy || evidence.length === 0}
                onClick={() => void consolidate()}
              >
                <SparkleIcon size={16} aria-hidden="true" />
                {busy ? 'Consolidando…' : 'Consolidar visão'}
              </button>
              <label className="flex items-start gap-2" style={{ fontSize: 13.5 }}>
                <input
                  type="checkbox"
                  className="mt-1"
                  checked={map.automatic !== false}
                  disabled={savingSetting}
                  aria-describedby="profile-automatic-hint"
                  onChange={(event) => void changeAutomatic(event.target.checked)}
                />
                <span className="flex flex-col">
                  Atualizar com meus estudos
                  <span id="profile-automatic-hint" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
                    Após aulas e atendimentos do professor, até uma consolidação por hora.
                  </span>
                </span>
              </label>
            </div>
            {map.summary_status === 'outdated' && !busy ? (
              <p style={{ fontSize: 13, color: 'var(--warn-text)' }}>Seus registros mudaram. Consolide a visão para atualizar as interpretações.</p>
            ) : null}
            <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>{mapCountsLine(map)}</p>
            <ProfileDrawing name={map.name} area={area} counts={areaCounts(evidence)} onChoose={chooseArea} />
          </section>
          {map.memory_available === false ? (
            <p role="note" className="n-card-flat px-4 py-3" style={{ fontSize: 13, color: 'var(--warn-text)' }}>
              As memórias estão indisponíveis neste momento. As evidências das suas trilhas continuam visíveis.
            </p>
          ) : null}
          <ProfileClaims claims={claimsOf(map.summary)} evidence={evidence} onReview={(claim) => openReview(null, claim.detail ?? '')} />
          <ProfileExplorer
            area={area}
            evidence={evidence}
            selected={selected}
            onSelect={(item) => controller.select(item.id)}
            onCorrect={(item) => openReview(hasId(item.memory_id) ? item.memory_id : null, item.text ?? '')}
            onForget={(item) => void forgetItem(item)}
            onShare={() => openReview(null, '')}
          />
        </>
      ) : null}

      {review ? (
        <ProfileReviewDialog text={reviewText} onText={controller.setReviewText} busy={busy} error={reviewError} onClose={controller.closeReview} onConfirm={() => void confirmReview()} />
      ) : null}
    </div>
  );
}

