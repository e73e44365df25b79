// The profile map: what the service learned about the user, in four areas, gathered from the
// user's memories (routes/memories.mjs), study tracks (routes/study.mjs) and the profile's own
// records in state.profile[user_id] (the demo account's in fixtures/demo/profile.json):
//
//   state.profile[uid] = {
//     evidence:  [ProfileEvidence]   the profile's own records (goals, past interpretations, journey)
//     summary:   {introduction, claims: [{title, detail, evidence_ids}], generated_at} | absent
//     history:   [{id, created_at, claims}]   earlier summaries, newest first
//     automatic: boolean             the automatic refresh
//     keys:      {idempotency_key: job id}
//   }
//
//   GET   /profile/map            {name, summary, summary_status, evidence, history, automatic,
//                                  memory_available, pending_job}; "outdated" once a record changed
//                                  after the summary; pending_job while a consolidation runs
//   POST  /profile/consolidate    {idempotency_key} → {id} of a teaching job of kind PROFILE that
//                                  GET /teaching/jobs/:job moves on (routes/teaching.mjs); READY
//                                  writes a new summary citing evidence ids and announces TEACHING.READY
//   POST  /profile/settings       {automatic} → {automatic}
//   POST  /profile/confirm        {text} → a confirmed preference memory; MEMORY.WRITTEN
//   PATCH /memories/:id           {data, metadata} → the memory with the new text; MEMORY.WRITTEN
//
// Seeds: `profile_failures` {map|consolidate|settings|confirm|update: status} makes a family fail;
// `profile_job_failure` (a message) ends the next consolidation in ERROR; a failing memory list
// (`memory_failures.list`) makes the map answer memory_available false, without memories.
import { randomUUID } from 'node:crypto';
import { injectedFailure, injectedStatus, validationError } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';
import { memoriesOf } from './memories.mjs';
import { studyOf } from './study.mjs';
import { stepJobsOfKind, teachingOf } from './teaching.mjs';

const UNAVAILABLE = 'O mapa do seu perfil está indisponível no momento.';
const KINDS = new Set(['conversation', 'preference', 'directive', 'study_doubt', 'reflection', 'daily_review', 'card_completion']);
const GROUP_OF_TYPE = {
  preference: 'preferences',
  directive: 'preferences',
  reflection: 'preferences',
  insight: 'preferences',
  study_doubt: 'learning',
  paper_feedback: 'learning',
  daily_review: 'journey',
  card_completion: 'journey',
};
// Memories that speak of plans and aims tell where the user is going.
const GOAL_WORDS = /\b(quer|quero|meta|objetivo|dissertação|mestrado|prova|planeja|vai)\b/i;
// And memories that speak of liking or working better tell how the user learns.
const LIKING_WORDS = /\b(prefere|gosta|rende|render)\b/i;
const AREAS = ['preferences', 'goals', 'learning', 'interests'];
const CLAIM_TITLES = {
  preferences: 'Você rende mais com um ritmo que é seu',
  goals: 'Seus projetos puxam o que você estuda',
  learning: 'Você está construindo uma base sólida',
  interests: 'Curiosidade além das tarefas',
};

export function profileOf(state, userId) {
  state.profile ??= {};
  const mine = (state.profile[userId] ??= {});
  mine.evidence ??= [];
  mine.history ??= [];
  mine.keys ??= {};
  if (typeof mine.automatic !== 'boolean') mine.automatic = true;
  return mine;
}

const typeOf = (memory) => String(memory.metadata?.memory_type ?? memory.metadata?.type ?? '').toLowerCase();

function memoryEvidence(memory) {
  const type = typeOf(memory);
  const text = String(memory.memory ?? '');
  const byType = GROUP_OF_TYPE[type];
  const aim = (byType === undefined || type === 'reflection') && GOAL_WORDS.test(text);
  const liking = byType === undefined && LIKING_WORDS.test(text);
  return {
    id: `ev-${memory.id}`,
    group: aim ? 'goals' : liking ? 'preferences' : byType ?? 'interests',
    kind: KINDS.has(type) ? type : 'conversation',
    text,
    created_at: memory.created_at ?? null,
    updated_at: memory.updated_at ?? memory.created_at ?? null,
    confirmed: memory.metadata?.user_confirmed === true,
    memory_id: memory.id,
  };
}

// Each track is a study_track record (dated by its first lesson) and, once answered, an
// observed_learning record of its exercises.
function trackEvidence(study, now) {
  const out = [];
  for (const track of study.tracks) {
    const dates = study.lessons
      .filter((l) => l.track_id === track.id && l.lesson_date)
      .map((l) => resolveTimes(String(l.lesson_date), now))
      .sort();
    const started = track.created_at ?? dates[0] ?? null;
    out.push({ id: `ev-track-${track.id}`, group: 'learning', kind: 'study_track', text: `Trilha "${track.title}": ${track.topic}.`, created_at: started, updated_at: started, confirmed: false, track_id: track.id });
    const opportunities = Number(track.total_questions) || 0;
    if (opportunities > 0) {
      const correct = Math.round((Number(track.accuracy) || 0) * opportunities);
      const last = dates.at(-1) ?? started;
      out.push({
        id: `ev-obs-${track.id}`,
        group: 'learning',
        kind: 'observed_learning',
        text: `Exercícios de ${track.title}, até o nível ${track.level}.`,
        created_at: last,
        updated_at: last,
        confirmed: false,
        track_id: track.id,
        correct,
        opportunities,
      });
    }
  }
  return out;
}

function evidenceFor(state, userId, now) {
  const memoryAvailable = injectedStatus(state, 'memory_failures', 'list') === null;
  const memories = memoryAvailable ? resolveTimes(memoriesOf(state, userId), now).map(memoryEvidence) : [];
  const tracks = resolveTimes(trackEvidence(studyOf(state, userId), now), now);
  const own = resolveTimes(profileOf(state, userId).evidence, now);
  return { memoryAvailable, evidence: [...memories, ...tracks, ...own] };
}

const timeOf = (text) => {
  const at = Date.parse(text ?? '');
  return Number.isNaN(at) ? 0 : at;
};

/** "outdated" once a record changed after the summary was made; "missing" without one. */
export function summaryStatus(summary, evidence) {
  if (!summary?.generated_at) return 'missing';
  const made = timeOf(summary.generated_at);
  return evidence.some((e) => timeOf(e.updated_at ?? e.created_at) > made) ? 'outdated' : 'current';
}

const newestFirst = (a, b) => timeOf(b.updated_at ?? b.created_at) - timeOf(a.updated_at ?? a.created_at);

/** A summary of the evidence: one claim per area that holds records, citing its newest ones. */
export function consolidate(name, evidence, now = Date.now()) {
  const claims = [];
  for (const area of AREAS) {
    const cited = evidence.filter((e) => e.group === area).sort(newestFirst).slice(0, 3);
    if (cited.length === 0) continue;
    claims.push({ title: CLAIM_TITLES[area], detail: cited.slice(0, 2).map((e) => e.text).join(' '), evidence_ids: cited.map((e) => e.id) });
  }
  const first = String(name ?? '').trim().split(/\s+/)[0] || 'Você';
  const tracks = evidence.filter((e) => e.kind === 'study_track').length;
  return {
    introduction: `${first}, esta visão junta ${evidence.length} registros das suas conversas, tarefas e ${tracks} trilhas de estudo. Revise cada interpretação e corrija o que não soar como você.`,
    claims,
    generated_at: new Date(now).toISOString(),
  };
}

const publicSummary = (summary, now) => (summary ? resolveTimes(summary, now) : undefined);

export default function registerProfile(router, app) {
  function route(method, path, family, handler) {
    router[method](path, (ctx) => {
      if (injectedFailure(ctx, 'profile_failures', family, UNAVAILABLE)) return undefined;
      return handler(ctx, profileOf(ctx.state, ctx.user.user_id));
    });
  }
  const memoryWritten = (userId, memoryId) => app.pushEvent(userId, { event_type: 'MEMORY', event: 'WRITTEN', metadata: { memory_id: memoryId } });

  // A consolidation runs over the same polls as a tutor's answer, then replaces the summary.
  stepJobsOfKind('PROFILE', (job, state) => {
    if (job.status === 'READY' || job.status === 'ERROR' || job.status === 'CANCELLED') return;
    job.polls += 1;
    const needed = Number.isInteger(state.teaching_polls) ? state.teaching_polls : 2;
    if (job.polls < needed) {
      job.status = 'RUNNING';
      return;
    }
    if (typeof job.failure === 'string') {
      job.status = 'ERROR';
      job.error = { message: job.failure };
      return;
    }
    const now = Date.now();
    const mine = profileOf(state, job.user_id);
    const user = state.users?.find((u) => u.user_id === job.user_id);
    if (mine.summary) mine.history.unshift({ id: `ps-${randomUUID().slice(0, 8)}`, created_at: resolveTimes(mine.summary.generated_at, now), claims: mine.summary.claims ?? [] });
    mine.summary = consolidate(user?.name, evidenceFor(state, job.user_id, now).evidence, now);
    job.status = 'READY';
    job.result = { summary: mine.summary };
    app.pushEvent(job.user_id, { event_type: 'TEACHING', event: 'READY', metadata: { job_id: job.id, kind: 'PROFILE' } });
  });

  const running = (job) => job.kind === 'PROFILE' && (job.status === 'QUEUED' || job.status === 'RUNNING');

  route('get', '/profile/map', 'map', (ctx, mine) => {
    const now = Date.now();
    const { memoryAvailable, evidence } = evidenceFor(ctx.state, ctx.user.user_id, now);
    const pending = teachingOf(ctx.state, ctx.user.user_id).jobs.filter(running).at(-1);
    const summary = publicSummary(mine.summary, now);
    return {
      name: ctx.user.name ?? '',
      ...(summary ? { summary } : {}),
      summary_status: summaryStatus(summary, evidence),
      evidence,
      history: resolveTimes(mine.history, now),
      automatic: mine.automatic,
      memory_available: memoryAvailable,
      ...(pending ? { pending_job: { id: pending.id } } : {}),
    };
  });

  route('post', '/profile/consolidate', 'consolidate', (ctx, mine) => {
    const key = typeof ctx.body?.idempotency_key === 'string' ? ctx.body.idempotency_key.trim() : '';
    if (!key) return ctx.json(422, validationError('idempotency_key', 'Informe a chave da solicitação.'));
    const jobs = teachingOf(ctx.state, ctx.user.user_id).jobs;
    const earlier = mine.keys[key] && jobs.find((j) => j.id === mine.keys[key]);
    if (earlier) return { id: earlier.id };
    const job = {
      id: `pj-${randomUUID().slice(0, 8)}`,
      kind: 'PROFILE',
      status: 'QUEUED',
      created_at: new Date().toISOString(),
      payload: {},
      user_id: ctx.user.user_id,
      polls: 0,
      ...(typeof ctx.state.profile_job_failure === 'string' ? { failure: ctx.state.profile_job_failure } : {}),
    };
    delete ctx.state.profile_job_failure;
    jobs.push(job);
    mine.keys[key] = job.id;
    return { id: job.id };
  });

  route('post', '/profile/settings', 'settings', (ctx, mine) => {
    const automatic = ctx.body?.automatic;
    if (typeof automatic !== 'boolean') return ctx.json(422, validationError('automatic', 'Informe se a atualização é automática.'));
    mine.automatic = automatic;
    return { automatic };
  });

  route('post', '/profile/confirm', 'confirm', (ctx) => {
    const text = typeof ctx.body?.text === 'string' ? ctx.body.text.trim() : '';
    if (text.length < 3) return ctx.json(422, validationError('text', 'Escreva ao menos 3 caracteres.'));
    const now = new Date().toISOString();
    const memory = { id: `mem-${randomUUID().slice(0, 8)}`, memory: text, metadata: { memory_type: 'preference', user_confirmed: true }, created_at: now, updated_at: now };
    memoriesOf(ctx.state, ctx.user.user_id).unshift(memory);
    memoryWritten(ctx.user.user_id, memory.id);
    return memory;
  });

  route('patch', '/memories/:id', 'update', (ctx) => {
    const memory = memoriesOf(ctx.state, ctx.user.user_id).find((m) => m.id === ctx.params.id);
    if (!memory) return ctx.json(404, { detail: 'Memória não encontrada.' });
    const data = typeof ctx.body?.data === 'string' ? ctx.body.data.trim() : '';
    if (!data) return ctx.json(422, validationError('data', 'O texto da memória é obrigatório.'));
    const metadata = ctx.body?.metadata && typeof ctx.body.metadata === 'object' ? ctx.body.metadata : {};
    memory.memory = data;
    memory.metadata = { ...memory.metadata, ...(metadata.user_confirmed === true ? { user_confirmed: true } : {}) };
    memory.updated_at = new Date().toISOString();
    memoryWritten(ctx.user.user_id, memory.id);
    return resolveTimes(memory);
  });
}
