import { ArrowClockwiseIcon, SparkleIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../core/api';
import { cacheUserId } from '../core/apiClient';
import { appStorage } from '../core/appStorage';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import type { TeachingJob } from '../study/kit/teaching';
import { failureText } from './memoryRecords';
import { ProfileClaims } from './ProfileClaims';
import { ProfileDrawing } from './ProfileDrawing';
import { ProfileExplorer } from './ProfileExplorer';
import { ProfileJourney } from './ProfileJourney';
import { ProfileReviewDialog, reviewReady } from './ProfileReviewDialog';
import {
  areaCounts,
  claimEvidence,
  claimsOf,
  evidenceOf,
  findEvidence,
  firstArea,
  firstName,
  hasId,
  historyOf,
  mapCountsLine,
  profileJobKey,
  profileJobStep,
  type ProfileAreaKey,
  type ProfileClaim,
  type ProfileEvidence,
  type ProfileMap,
} from './profileMap';
import { RecordsPanel } from './RecordsPanel';

type RecordId = string | number;
type ProfileView = 'map' | 'journey' | 'records';

const VIEWS: ReadonlyArray<{ key: ProfileView; label: string }> = [
  { key: 'map', label: 'Seu mapa' },
  { key: 'journey', label: 'Trajetória' },
  { key: 'records', label: 'Registros e auditoria' },
];

export const PROFILE_REFRESH_EVENTS = ['MEMORY.WRITTEN', 'STUDY.LESSON_COMPLETED', 'TEACHING.READY'];
export const FORGET_TEXT = 'Esta memória deixará de ser usada no seu mapa e nas próximas respostas.';
const NO_JOB_TEXT = 'A consolidação não pôde começar. Tente novamente.';
const INTRO_FALLBACK =
  'Suas preferências, seus objetivos e o que você aprende formam esta visão. Explore cada ponto para ver de onde ele veio.';

/** What the review dialog confirms: a memory to correct, or (without one) a statement of the user. */
interface ReviewTarget {
  memoryId: RecordId | null;
}

function storedJob(): string | null {
  const key = profileJobKey(cacheUserId());
  const stored = key ? appStorage.getItem(key) : null;
  return stored ? stored : null;
}

// The profile's map, journey and records. The map is read fresh each time (never from the read
// cache); only the last read issued is applied. A consolidation job is followed by polling, its id
// kept in storage so that the next visit resumes it.
export function ProfileMapView() {
  const [map, setMap] = useState<ProfileMap | null>(null);
  const [area, setArea] = useState<ProfileAreaKey>('preferences');
  const [selectedId, setSelectedId] = useState<RecordId | null>(null);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [savingSetting, setSavingSetting] = useState(false);
  const [view, setView] = useState<ProfileView>('map');
  const [review, setReview] = useState<ReviewTarget | null>(null);
  const [reviewText, setReviewText] = useState('');
  const [reviewError, setReviewError] = useState('');
  const [jobId, setJobIdState] = useState<string | null>(storedJob);
  const dialog = useDialog();

  const alive = useRef(true);
  const loads = useRef(0);
  const areaChosen = useRef(false);
  const jobRef = useRef(jobId);
  // Jobs already followed to their end: a map that still names one does not start it again.
  const finishedJobs = useRef(new Set<string>());

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const setJobId = useCallback((id: string | null) => {
    jobRef.current = id;
    setJobIdState(id);
  }, []);

  const load = useCallback(async () => {
    const issued = ++loads.current;
    setError('');
    try {
      const answer = await api.getProfileMap<ProfileMap>();
      if (!alive.current || issued !== loads.current) return;
      const evidence = evidenceOf(answer);
      setMap({ ...answer, evidence });
      if (!areaChosen.current) {
        areaChosen.current = true;
        setArea(firstArea(evidence));
      }
      setSelectedId((id) => (id !== null && findEvidence(evidence, id) ? id : null));
      const pending = answer?.pending_job?.id;
      if (hasId(pending) && jobRef.current === null && !finishedJobs.current.has(String(pending))) setJobId(String(pending));
    } catch (failure) {
      if (!alive.current || issued !== loads.current) return;
      setError(failureText(failure));
    }
  }, [setJobId]);

  useEffect(() => {
    void load();
  }, [load]);

  useAutoRefresh(load, PROFILE_REFRESH_EVENTS);

  useEffect(() => {
    if (jobId === null) return undefined;
    const key = profileJobKey(cacheUserId());
    if (key) appStorage.setItem(key, jobId);
    setBusy(true);
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;

    const forget = () => {
      finishedJobs.current.add(jobId);
      if (key && appStorage.getItem(key) === jobId) appStorage.removeItem(key);
      if (jobRef.current === jobId) setJobId(null);
      setBusy(false);
    };

    const poll = async () => {
      let step;
      try {
        step = profileJobStep({ job: await api.getTeachingJob<TeachingJob>(jobId) });
      } catch (failure) {
        step = profileJobStep({ failure });
      }
      if (stopped) return;
      if (step.error !== undefined) setError(step.error);
      if (step.forget) forget();
      if (step.reload) void load();
      if (step.next !== null) timer = setTimeout(() => void poll(), step.next);
    };

    void poll();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [jobId, load, setJobId]);

  async function consolidate() {
    setBusy(true);
    setError('');
    try {
      const answer = await api.consolidateProfile<{ id?: RecordId | null }>({ idempotency_key: crypto.randomUUID() });
      if (!alive.current) return;
      if (!hasId(answer?.id)) throw new Error(NO_JOB_TEXT);
      setJobId(String(answer.id));
    } catch (failure) {
      if (!alive.current) return;
      setError(failureText(failure));
      setBusy(false);
    }
  }

  async function changeAutomatic(automatic: boolean) {
    setSavingSetting(true);
    try {
      await api.configureProfileRefresh(automatic);
      if (alive.current) setMap((current) => (current ? { ...current, automatic } : current));
    } catch (failure) {
      if (alive.current) setError(failureText(failure));
    } finally {
      if (alive.current) setSavingSetting(false);
    }
  }

  async function forgetItem(item: ProfileEvidence) {
    if (!hasId(item.memory_id)) return;
    const confirmed = await dialog.showConfirm(FORGET_TEXT, { title: 'Esquecer este registro?', confirmLabel: 'Esquecer', destructive: true });
    if (!confirmed || !alive.current) return;
    try {
      await api.deleteMemory(item.memory_id);
      if (alive.current) await load();
    } catch (failure) {
      if (alive.current) setError(failureText(failure));
    }
  }

  function openReview(memoryId: RecordId | null, text: string) {
    setError('');
    setReviewError('');
    setReviewText(text);
    setReview({ memoryId });
  }

  async function confirmReview() {
    if (!review || busy || !reviewReady(reviewText)) return;
    setBusy(true);
    setError('');
    setReviewError('');
    try {
      if (review.memoryId !== null) await api.updateMemory(review.memoryId, { data: reviewText, metadata: { user_confirmed: true } });
      else await api.confirmProfile({ text: reviewText });
      if (!alive.current) return;
      setReview(null);
      void load();
    } catch (failure) {
      if (!alive.current) return;
      setError(failureText(failure));
      setReviewError(failureText(failure));
    } finally {
      if (alive.current) setBusy(false);
    }
  }

  function showClaimEvidence(claim: ProfileClaim) {
    const found = claimEvidence(claim, evidenceOf(map));
    if (!found) return;
    setArea(found.area);
    setSelectedId(found.item.id);
    setView('map');
  }

  function chooseArea(key: ProfileAreaKey) {
    setArea(key);
    setSelectedId(null);
  }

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
            onSelect={(item) => setSelectedId(item.id)}
            onCorrect={(item) => openReview(hasId(item.memory_id) ? item.memory_id : null, item.text ?? '')}
            onForget={(item) => void forgetItem(item)}
            onShare={() => openReview(null, '')}
          />
        </>
      ) : null}

      {review ? (
        <ProfileReviewDialog text={reviewText} onText={setReviewText} busy={busy} error={reviewError} onClose={() => setReview(null)} onConfirm={() => void confirmReview()} />
      ) : null}
    </div>
  );
}

