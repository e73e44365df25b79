// Creating a study track from the new-track form: the track, then its sources one by one, then a
// wait until the service has indexed them (so the first lesson is written from them), then the
// request for the first lesson. Failures of the sources and of the first lesson do not undo the
// track: they are reported once it is shown. The collaborators come in, so the steps run under a
// test's clock.
import { isApiError, SESSION_CHANGED_STATUS } from '../core/apiClient';
import { failureText } from '../core/failureText';
import { newTrackBody, pendingSourceName, type NewTrackFields, type PendingSource } from './studyPageState';
import type { SourceAddResult, StudyTrack, TrackSourceList } from './studyRecords';
import type { RecordId } from './kit/kitRecords';

export const SOURCE_POLL_MS = 4000;
export const SOURCE_WAIT_MS = 5 * 60 * 1000;

export const WAITING_SOURCES_TEXT = 'aguardando o processamento das fontes…';
export const FIRST_LESSON_TEXT = 'criando a primeira lição…';
export const SOURCE_FAILED_TEXT = 'O motor de estudo não conseguiu indexar uma das fontes.';
export const SOURCES_LATE_TEXT = 'As fontes ainda estão em processamento. Peça a primeira lição quando estiverem prontas.';

export const sendingSourceText = (n: number, total: number) => `enviando fonte ${n}/${total}…`;

export interface CreationDeps {
  createTrack(body: ReturnType<typeof newTrackBody>): Promise<StudyTrack>;
  addFile(trackId: RecordId, file: File): Promise<SourceAddResult>;
  addUrl(trackId: RecordId, url: string): Promise<SourceAddResult>;
  listSources(trackId: RecordId): Promise<TrackSourceList>;
  /** Starts the first lesson; resolves once the request went out. */
  startLesson(trackId: RecordId): Promise<unknown>;
  sleep(ms: number): Promise<void>;
  now(): number;
  progress(text: string): void;
  /** True once nobody waits for the outcome (the page went away). */
  cancelled(): boolean;
}

export type CreationOutcome =
  | { kind: 'failed'; message: string }
  | { kind: 'created'; track: StudyTrack; sourceFailures: string[]; sourceCount: number; firstLessonFailure: string | null }
  | { kind: 'cancelled' };

class WaitEnded extends Error {}

const isReady = (status: unknown) => typeof status === 'string' && status.toLowerCase() === 'ready';
const isFailed = (status: unknown) => typeof status === 'string' && /failed|error/i.test(status);

// The session ended or changed under the wait: it stops without a word.
const endsSilently = (failure: unknown) => isApiError(failure) && (failure.status === 401 || failure.status === SESSION_CHANGED_STATUS);

async function waitForSources(trackId: RecordId, added: SourceAddResult[], deps: CreationDeps): Promise<void> {
  const ids = added.map((a) => a.source_id).filter((id) => id !== undefined && id !== null && id !== '');
  const byId = ids.length === added.length;
  const deadline = deps.now() + SOURCE_WAIT_MS;
  let ready = added.every((a) => isReady(a.status));
  while (!ready && deps.now() < deadline) {
    deps.progress(WAITING_SOURCES_TEXT);
    await deps.sleep(SOURCE_POLL_MS);
    if (deps.cancelled()) throw new WaitEnded();
    let answer: TrackSourceList;
    try {
      answer = await deps.listSources(trackId);
    } catch (failure) {
      if (endsSilently(failure)) throw new WaitEnded();
      throw failure;
    }
    if (deps.cancelled()) throw new WaitEnded();
    if (answer?.error) throw new Error(answer.error);
    const sources = Array.isArray(answer?.sources) ? answer.sources : [];
    const watched = byId
      ? ids.flatMap((id) => sources.filter((s) => String(s.id) === String(id)))
      : sources;
    const broken = watched.find((s) => isFailed(s.status));
    if (broken) throw new Error(broken.error?.message || SOURCE_FAILED_TEXT);
    ready = watched.length >= added.length && watched.every((s) => isReady(s.status));
  }
  if (!ready) throw new Error(SOURCES_LATE_TEXT);
}

export async function createTrackWithSources(
  fields: NewTrackFields,
  pending: readonly PendingSource[],
  deps: CreationDeps,
): Promise<CreationOutcome> {
  let track: StudyTrack;
  try {
    track = await deps.createTrack(newTrackBody(fields));
  } catch (failure) {
    return { kind: 'failed', message: failureText(failure, '') };
  }
  if (deps.cancelled()) return { kind: 'cancelled' };

  const added: SourceAddResult[] = [];
  const sourceFailures: string[] = [];
  for (const [i, source] of pending.entries()) {
    deps.progress(sendingSourceText(i + 1, pending.length));
    try {
      added.push(source.kind === 'file' ? await deps.addFile(track.id, source.file) : await deps.addUrl(track.id, source.url));
    } catch (failure) {
      sourceFailures.push(`${pendingSourceName(source)}: ${failureText(failure, '')}`);
    }
    if (deps.cancelled()) return { kind: 'cancelled' };
  }

  let firstLessonFailure: string | null = null;
  try {
    if (added.length > 0) await waitForSources(track.id, added, deps);
    deps.progress(FIRST_LESSON_TEXT);
    await deps.startLesson(track.id);
  } catch (failure) {
    if (failure instanceof WaitEnded) return { kind: 'cancelled' };
    firstLessonFailure = failureText(failure, '');
  }
  if (deps.cancelled()) return { kind: 'cancelled' };
  return { kind: 'created', track, sourceFailures, sourceCount: pending.length, firstLessonFailure };
}

export function sourcesFailedAlert(failures: readonly string[], total: number): string {
  return `Trilha criada, mas ${failures.length} de ${total} fonte(s) falharam:\n\n${failures.join('\n')}\n\nVocê pode reenviá-las pelo painel Fontes da trilha.`;
}

export const firstLessonFailedAlert = (message: string) => `Trilha criada, mas a primeira lição não ficou pronta: ${message}`;

export const CREATE_FAILED_PREFIX = 'Falha ao criar a trilha: ';
