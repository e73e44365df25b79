// The study area: tracks, their lessons, what the learner knows and the doubts asked, per user in
// state.study[user_id] (fixtures/study.json, the demo account's in fixtures/demo/study.json):
//
//   state.study[uid] = {
//     tracks:   [StudyTrack]           every status; deleting leaves a track "ARCHIVED"
//     lessons:  [StudyLesson]          of all the user's tracks; a pending one has answered_at null
//     concepts: [ConceptMastery]       each with track_id and parents (names within its track)
//     doubts:   [StudyDoubt]           each with lesson_id
//   }
//
//   GET    /study/levels                                   {labels}
//   GET    /study/tracks/:uid[?status=]                    the user's tracks
//   POST   /study/tracks/:uid                              {title, topic, guidance, level, questions_per_lesson}
//                                                          level 1–10, 1 to 10 questions; a STUDY event
//   DELETE /study/tracks/by-id/:track                      the track leaves the rotation
//   POST   /study/tracks/by-id/:track/extend               {feedback, instructions} → the track
//   GET    /study/tracks/by-id/:track/pending              the pending lesson, or null
//   GET    /study/tracks/by-id/:track/lessons[?limit=30]   newest first
//   GET    /study/tracks/by-id/:track/knowledge            {concepts} of the track
//   GET    /study/knowledge/:uid                           {concepts} of every track
//   GET    /study/doubts[?limit=50&track_id=&lesson_id=]   newest first
//
// Dates in the records may be relative: "@date" (today in São Paulo, YYYY-MM-DD), "@date-3d", "@date+1d", and
// the game's "@-3h" / "@+2d" timestamps. Tests make the area fail with the top-level state key
// `study_failures`: POST /__control/seed {"study_failures": {"tracks": 503}} (families: levels,
// tracks, lessons, pending, knowledge, doubts).
import { randomUUID } from 'node:crypto';
import { injectedFailure, rawResponse, validationError } from '../helpers.mjs';
import { earn } from '../ledger.mjs';
import { speak } from '../speech.mjs';
import { resolveDate, resolveTimes } from '../times.mjs';

export { resolveDate } from '../times.mjs';

export const LEVEL_LABELS = {
  1: 'Primeiros passos',
  2: 'Iniciante',
  3: 'Básico',
  4: 'Básico firme',
  5: 'Intermediário',
  6: 'Intermediário avançado',
  7: 'Avançado',
  8: 'Proficiente',
  9: 'Especialista',
  10: 'Domínio',
};

/** The user's study records, created empty on first use. */
export function studyOf(state, userId) {
  state.study ??= {};
  const mine = (state.study[userId] ??= {});
  mine.tracks ??= [];
  mine.lessons ??= [];
  mine.concepts ??= [];
  mine.doubts ??= [];
  mine.operations ??= [];
  mine.narrations ??= {};
  mine.review_items ??= [];
  return mine;
}

// The level's label travels with the track, as the service names it.
const withLabel = (track) => ({ ...track, level_label: track.level_label ?? LEVEL_LABELS[track.level] ?? null });

const sameId = (a, b) => a !== undefined && a !== null && String(a) === String(b);
const NOT_FOUND = { detail: 'Trilha não encontrada.' };
const UNAVAILABLE = 'Serviço de estudo indisponível no momento.';

// Newest lesson first: by date, then by id (ids of one track grow with the date).
function newestFirst(a, b) {
  const byDate = resolveDate(String(b.lesson_date ?? '')).localeCompare(resolveDate(String(a.lesson_date ?? '')));
  return byDate !== 0 ? byDate : String(b.id).localeCompare(String(a.id), 'en', { numeric: true });
}

function limitOf(query, fallback, max) {
  const value = Number(query.get('limit') ?? fallback);
  return Number.isInteger(value) && value > 0 ? Math.min(value, max) : fallback;
}

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

export default function registerStudy(router, app) {
  // A failure seeded for the family answers first; otherwise the handler does.
  function route(method, path, family, handler, options) {
    router[method](path, (ctx) => {
      if (injectedFailure(ctx, 'study_failures', family, UNAVAILABLE)) return undefined;
      const answer = handler(ctx, studyOf(ctx.state, ctx.user.user_id));
      return answer === undefined || answer === null || ctx.res.headersSent ? answer : resolveTimes(answer);
    }, options);
  }

  // A track of the signed-in user, or a 404 answer already sent (another account's track included).
  function trackOf(ctx, mine) {
    const track = mine.tracks.find((t) => sameId(t.id, ctx.params.track));
    if (!track) ctx.json(404, NOT_FOUND);
    return track;
  }

  route('get', '/study/levels', 'levels', () => ({ labels: { ...LEVEL_LABELS } }));

  route('get', '/study/tracks/:uid', 'tracks', (ctx, mine) => {
    const status = ctx.query.get('status');
    return mine.tracks.filter((t) => !status || t.status === status).map(withLabel);
  }, { owner: 'uid' });

  route('post', '/study/tracks/:uid', 'tracks', (ctx, mine) => {
    const body = ctx.body ?? {};
    const title = text(body.title);
    if (!title) return ctx.json(422, validationError('title', 'O título da trilha é obrigatório.'));
    const level = body.level === undefined ? 1 : Number(body.level);
    if (!Number.isInteger(level) || level < 1 || level > 10) return ctx.json(422, validationError('level', 'O nível vai de 1 a 10.'));
    const perLesson = body.questions_per_lesson === undefined ? 4 : Number(body.questions_per_lesson);
    if (!Number.isInteger(perLesson) || perLesson < 1 || perLesson > 10) {
      return ctx.json(422, validationError('questions_per_lesson', 'De 1 a 10 questões por lição.'));
    }
    const track = {
      id: `trk-${randomUUID().slice(0, 8)}`,
      title,
      topic: text(body.topic) || title,
      guidance: text(body.guidance),
      status: 'ACTIVE',
      level,
      level_label: LEVEL_LABELS[level],
      questions_per_lesson: perLesson,
      lessons_generated: 0,
      lessons_answered: 0,
      total_questions: 0,
      accuracy: 0,
      streak_days: 0,
      max_level_reached: level,
      extensions: [],
    };
    // An account's first track gets the day's lesson at once, as the onboarding promises; later
    // tracks wait for the page to ask (after their sources are read).
    const first = mine.tracks.length === 0;
    mine.tracks.push(track);
    app.pushEvent(ctx.user.user_id, { event_type: 'STUDY', event: 'TRACK_CREATED', metadata: { track_id: track.id } });
    if (first) writeFirstLesson(app, ctx.user.user_id, mine, track);
    return track;
  }, { owner: 'uid' });

  route('delete', '/study/tracks/by-id/:track', 'tracks', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (track) {
      track.status = 'ARCHIVED';
      app.pushEvent(ctx.user.user_id, { event_type: 'STUDY', event: 'TRACK_ARCHIVED', metadata: { track_id: String(track.id) } });
    }
    return null;
  });

  route('post', '/study/tracks/by-id/:track/extend', 'tracks', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (!track) return undefined;
    const body = ctx.body ?? {};
    track.extensions = [
      ...(track.extensions ?? []),
      { date: resolveDate('@date'), level_at: track.level, feedback: text(body.feedback), instructions: text(body.instructions) },
    ];
    return withLabel(track);
  });

  const lessonsOf = (mine, track) => mine.lessons.filter((l) => sameId(l.track_id, track.id));

  route('get', '/study/tracks/by-id/:track/pending', 'pending', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (!track) return undefined;
    const pending = lessonsOf(mine, track).filter((l) => l.answered_at === null || l.answered_at === undefined).sort(newestFirst);
    // No lesson waiting is a JSON null, not an empty answer.
    return pending[0] ?? ctx.json(200, null);
  });

  route('get', '/study/tracks/by-id/:track/lessons', 'lessons', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (!track) return undefined;
    return lessonsOf(mine, track).sort(newestFirst).slice(0, limitOf(ctx.query, 30, 100));
  });

  route('get', '/study/tracks/by-id/:track/knowledge', 'knowledge', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (!track) return undefined;
    return { concepts: mine.concepts.filter((c) => sameId(c.track_id, track.id)) };
  });

  route('get', '/study/knowledge/:uid', 'knowledge', (ctx, mine) => {
    return { concepts: mine.concepts };
  }, { owner: 'uid' });

  route('get', '/study/doubts', 'doubts', (ctx, mine) => {
    const trackId = ctx.query.get('track_id');
    const lessonId = ctx.query.get('lesson_id');
    const lessonTrack = new Map(mine.lessons.map((l) => [String(l.id), String(l.track_id)]));
    return [...mine.doubts]
      .reverse()
      .filter((d) => !trackId || lessonTrack.get(String(d.lesson_id)) === trackId)
      .filter((d) => !lessonId || sameId(d.lesson_id, lessonId))
      .slice(0, limitOf(ctx.query, 50, 200));
  });

  registerStudyJobs({ route, router, app, trackOf, lessonsOf });
}

// Lesson generation. An operation moves one step each time it is read, so a page that polls it
// sees every stage: QUEUED → RUNNING (PREPARING, GENERATING, VERIFYING, SAVING) → SUCCEEDED, which
// writes the track's next pending lesson. A track named in `state.study_generation_failures`
// ({track id: message}) fails once at VERIFYING; resuming revives it.
const GENERATION_STEPS = [
  ['QUEUED', 'PREPARING'],
  ['RUNNING', 'PREPARING'],
  ['RUNNING', 'GENERATING'],
  ['RUNNING', 'VERIFYING'],
  ['RUNNING', 'SAVING'],
  ['SUCCEEDED', 'SAVING'],
];
const GENERATION_POLL_SECONDS = 2;

// Narration: QUEUED → SCRIPTING → SYNTHESIZING (one part more on each read) → READY.
const NARRATION_VOICE_OFF = 'study_narration_disabled';

// Review: points per answered item, up to a daily cap.
export const REVIEW_POINTS_PER_ITEM = 1;
export const REVIEW_DAILY_CAP = 10;

const operationView = (op) => ({
  operation_id: op.operation_id,
  track_id: op.track_id,
  kind: op.kind,
  status: op.status,
  progress: { stage: op.stage },
  poll_after_seconds: GENERATION_POLL_SECONDS,
  error: op.error ?? null,
  lesson_id: op.lesson_id ?? null,
});

const isActive = (op) => op.status === 'QUEUED' || op.status === 'RUNNING';

function plainText(markdown) {
  return String(markdown ?? '')
    .replace(/\$\$[\s\S]*?\$\$|\\\[[\s\S]*?\\\]|\\\([\s\S]*?\\\)|\$[^$]*\$/g, ' ')
    .replace(/\\[a-zA-Z]+/g, ' ')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/[*_`#>{}]/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

// The chapters of a lesson's spoken script: its opening and each second-level section, at most
// three, each a sentence or two without formulas, so the synthesised parts stay a few seconds long.
export function narrationChapters(lesson) {
  const sections = String(lesson.content_md ?? '').split(/^##\s+/m);
  const chapters = sections.map((section, i) => {
    const [head, ...body] = section.split('\n');
    const title = i === 0 ? 'Abertura' : plainText(head);
    const sentences = (i === 0 ? section.replace(/^#.*$/m, '') : body.join('\n'))
      .split(/(?<=[.!?])\s+|\n+/)
      .filter((line) => !/[$\\`]/.test(line))
      .map((line) => plainText(line.replace(/^\s*(?:[-*]|\d+\.)\s+/, '')))
      .filter((line) => line.length > 20);
    const said = sentences[0] ?? `Vamos ver ${title.toLowerCase()}.`;
    const opening = i === 0 ? `Olá! Hoje a aula é ${plainText(lesson.title)}. ` : '';
    return { title, text: `${opening}${said.slice(0, 160)}` };
  });
  return chapters.slice(0, 3);
}

function newLessonFor(track, mine) {
  const count = mine.lessons.filter((l) => sameId(l.track_id, track.id)).length;
  const questions = Array.from({ length: track.questions_per_lesson ?? 4 }, (_, i) => ({
    prompt: `Questão ${i + 1} sobre ${track.topic || track.title}: qual afirmação está correta?`,
    options: ['A primeira', 'A segunda', 'A terceira', 'A quarta'],
    answer_index: i % 4,
    explanation: 'A alternativa correta segue da definição vista na aula.',
    bloom: 'compreender',
    disputed: false,
    concepts: [track.title],
  }));
  return {
    id: `les-${String(track.id).replace(/^trk-/, '')}-${count + 1}-${randomUUID().slice(0, 4)}`,
    track_id: track.id,
    title: `${track.title}: lição ${count + 1}`,
    level: track.level,
    level_after: null,
    lesson_date: resolveDate('@date'),
    content_md: `# ${track.title}\n\nUma nova lição sobre ${track.topic || track.title}, no nível ${track.level}.\n\n## Ideia central\n\nComece pelo exemplo mais simples e generalize aos poucos.`,
    figuras: [],
    questions,
    answers: [],
    answered_at: null,
    score_correct: null,
    score_total: questions.length,
    outcome: null,
    study_seconds: 0,
  };
}

// The day's first lesson of a new track, written as the result of a generation that already
// succeeded, so the track's latest operation tells the same story as its lessons.
function writeFirstLesson(app, userId, mine, track) {
  const lesson = newLessonFor(track, mine);
  mine.lessons.push(lesson);
  track.lessons_generated = (track.lessons_generated ?? 0) + 1;
  mine.operations.push({
    operation_id: `op-${randomUUID().slice(0, 8)}`,
    track_id: track.id,
    kind: 'GENERATE_LESSON',
    status: 'SUCCEEDED',
    stage: 'SAVING',
    step: GENERATION_STEPS.length - 1,
    idempotency_key: `first-lesson:${track.id}`,
    error: null,
    lesson_id: lesson.id,
  });
  app.pushEvent(userId, { event_type: 'STUDY', event: 'LESSON_READY', metadata: { track_id: String(track.id), lesson_id: String(lesson.id) } });
}

function reviewDaysFor(item, { correct, nota }) {
  const interval = Number(item.interval_days) > 0 ? Number(item.interval_days) : 1;
  if (nota === 1 || correct === false) return 1;
  if (nota === 2) return Math.max(2, Math.round(interval * 1.2));
  if (nota === 4) return Math.max(6, Math.round(interval * 3.5));
  return Math.max(3, Math.round(interval * 2.5));
}

const dueOn = (item, today) => resolveDate(String(item.due ?? '@date')) <= today;

// The item as the due list shows it: the key and the explanation of a quiz stay on the service.
function dueView(item) {
  const { answer_index: _key, explanation: _why, ...payload } = item.payload ?? {};
  return { id: item.id, kind: item.kind, track_id: item.track_id, bloom: item.bloom, lapses: item.lapses ?? 0, payload };
}

function fullView(item) {
  return { id: item.id, kind: item.kind, track_id: item.track_id, bloom: item.bloom, lapses: item.lapses ?? 0, payload: { ...item.payload } };
}

function pointsLeft(mine, today) {
  if (resolveDate(String(mine.review_points?.date ?? '')) !== today) mine.review_points = { date: today, earned: 0 };
  const cap = Number.isInteger(mine.review_points_cap) ? mine.review_points_cap : REVIEW_DAILY_CAP;
  return Math.max(0, cap - mine.review_points.earned);
}

function registerStudyJobs({ route, router, app, trackOf, lessonsOf }) {
  const studyEvent = (userId, event, metadata) => app.pushEvent(userId, { event_type: 'STUDY', event, metadata });

  function step(ctx, mine, op) {
    if (!isActive(op)) return op;
    const failure = ctx.state.study_generation_failures?.[String(op.track_id)];
    const next = Math.min((op.step ?? 0) + 1, GENERATION_STEPS.length - 1);
    if (failure && GENERATION_STEPS[next][1] === 'VERIFYING') {
      Object.assign(op, { status: 'FAILED', stage: 'VERIFYING', error: { code: 'VERIFICATION_FAILED', message: failure } });
      delete ctx.state.study_generation_failures[String(op.track_id)];
      return op;
    }
    op.step = next;
    [op.status, op.stage] = GENERATION_STEPS[next];
    if (op.status === 'SUCCEEDED') {
      const track = mine.tracks.find((t) => sameId(t.id, op.track_id));
      if (track) {
        const lesson = newLessonFor(track, mine);
        mine.lessons.push(lesson);
        track.lessons_generated = (track.lessons_generated ?? 0) + 1;
        op.lesson_id = lesson.id;
        studyEvent(ctx.user.user_id, 'LESSON_READY', { track_id: String(track.id), lesson_id: String(lesson.id) });
      }
    }
    return op;
  }

  const operationOf = (ctx, mine) => {
    const op = mine.operations.find((o) => o.operation_id === ctx.params.operation);
    if (!op) ctx.json(404, { detail: 'Operação não encontrada.' });
    return op;
  };

  route('post', '/study/tracks/by-id/:track/lesson-generation', 'generation', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (!track) return undefined;
    const key = text(ctx.body?.idempotency_key);
    if (!key) return ctx.json(422, validationError('idempotency_key', 'A chave de idempotência é obrigatória.'));
    const ops = mine.operations.filter((o) => sameId(o.track_id, track.id));
    const repeat = ops.find((o) => o.idempotency_key === key);
    if (repeat) return operationView(repeat);
    const running = ops.find(isActive);
    if (running) {
      return ctx.json(409, { detail: { message: 'Já existe uma lição sendo preparada para esta trilha.', operation_id: running.operation_id } });
    }
    const op = { operation_id: `op-${randomUUID().slice(0, 8)}`, track_id: track.id, kind: 'GENERATE_LESSON', status: 'QUEUED', stage: 'PREPARING', step: 0, idempotency_key: key, error: null };
    mine.operations.push(op);
    studyEvent(ctx.user.user_id, 'GENERATION_STARTED', { track_id: String(track.id), operation_id: op.operation_id });
    return operationView(op);
  });

  route('get', '/study/tracks/by-id/:track/lesson-generation', 'generation', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (!track) return undefined;
    const latest = mine.operations.filter((o) => sameId(o.track_id, track.id)).at(-1);
    // A track without operations answers an empty body, as the service does.
    if (!latest) return rawResponse('', { contentType: 'application/json' });
    return operationView(step(ctx, mine, latest));
  });

  route('get', '/study/operations/:operation', 'generation', (ctx, mine) => {
    const op = operationOf(ctx, mine);
    return op ? operationView(step(ctx, mine, op)) : undefined;
  });

  route('post', '/study/operations/:operation/resume', 'generation', (ctx, mine) => {
    const op = operationOf(ctx, mine);
    if (!op) return undefined;
    if (op.status === 'FAILED') Object.assign(op, { status: 'QUEUED', stage: 'PREPARING', step: 0, error: null });
    return operationView(op);
  });

  const lessonOf = (ctx, mine) => {
    const lesson = mine.lessons.find((l) => sameId(l.id, ctx.params.lesson));
    if (!lesson) ctx.json(404, { detail: 'Lição não encontrada.' });
    return lesson;
  };

  function narrationView(ctx, narration) {
    const enabled = ctx.state[NARRATION_VOICE_OFF] !== true;
    if (!narration) return { status: null, enabled, operation_id: null, chapters: [], completed_parts: 0, total_parts: 0, error: null };
    const { step: _s, ...view } = narration;
    return { ...view, enabled };
  }

  function advanceNarration(narration) {
    if (!narration) return narration;
    if (narration.status === 'QUEUED') narration.status = 'SCRIPTING';
    else if (narration.status === 'SCRIPTING') Object.assign(narration, { status: 'SYNTHESIZING', completed_parts: 0 });
    else if (narration.status === 'SYNTHESIZING') {
      narration.completed_parts += 1;
      if (narration.completed_parts >= narration.total_parts) narration.status = 'READY';
    }
    return narration;
  }

  route('get', '/study/lessons/:lesson/narration', 'narration', (ctx, mine) => {
    const lesson = lessonOf(ctx, mine);
    if (!lesson) return undefined;
    return narrationView(ctx, advanceNarration(mine.narrations[String(lesson.id)]));
  });

  route('post', '/study/lessons/:lesson/narration', 'narration', (ctx, mine) => {
    const lesson = lessonOf(ctx, mine);
    if (!lesson) return undefined;
    if (ctx.state[NARRATION_VOICE_OFF] === true) return narrationView(ctx, mine.narrations[String(lesson.id)]);
    const current = mine.narrations[String(lesson.id)];
    if (current && current.status !== 'ERROR') return narrationView(ctx, current);
    const chapters = narrationChapters(lesson);
    const narration = { status: 'QUEUED', operation_id: `nar-${randomUUID().slice(0, 8)}`, chapters, completed_parts: 0, total_parts: chapters.length, error: null };
    mine.narrations[String(lesson.id)] = narration;
    studyEvent(ctx.user.user_id, 'NARRATION_STARTED', { lesson_id: String(lesson.id), operation_id: narration.operation_id });
    return narrationView(ctx, narration);
  });

  // Each synthesised part is a short WAV spoken from its chapter's text.
  router.get('/study/lessons/:lesson/narration/:operation/audio/:part', async (ctx) => {
    if (injectedFailure(ctx, 'study_failures', 'audio', UNAVAILABLE)) return undefined;
    const mine = studyOf(ctx.state, ctx.user.user_id);
    const narration = mine.narrations[String(ctx.params.lesson)];
    const part = Number(ctx.params.part);
    if (!narration || narration.operation_id !== ctx.params.operation || !Number.isInteger(part) || part < 0 || part >= (narration.completed_parts ?? 0)) {
      return ctx.json(404, { detail: 'Parte do áudio não encontrada.' });
    }
    const chapter = narration.chapters[part];
    const wav = await speak(`${chapter.title}. ${chapter.text}`);
    return rawResponse(wav, { contentType: 'audio/wav', headers: { 'Cache-Control': 'no-store' } });
  });

  route('get', '/study/review/due', 'review', (ctx, mine) => {
    const today = resolveDate('@date');
    const due = mine.review_items.filter((item) => dueOn(item, today));
    return {
      items: due.slice(0, limitOf(ctx.query, 20, 100)).map(dueView),
      total: mine.review_items.length,
      due_today: due.length,
      exp_remaining: pointsLeft(mine, today),
    };
  });

  // Tests may lay fixed figures over the counted ones with `state.review_stats[user id]`.
  route('get', '/study/review/stats', 'review', (ctx, mine) => {
    const today = resolveDate('@date');
    const counted = { due_today: mine.review_items.filter((item) => dueOn(item, today)).length, total: mine.review_items.length };
    return { ...counted, ...ctx.state.review_stats?.[ctx.user.user_id] };
  });

  route('post', '/study/review/items/:item', 'review', (ctx, mine) => {
    const item = mine.review_items.find((i) => sameId(i.id, ctx.params.item));
    if (!item) return ctx.json(404, { detail: 'Item de revisão não encontrado.' });
    const body = ctx.body ?? {};
    let correct = null;
    let nota;
    if (item.kind === 'quiz') {
      const choice = Number(body.choice);
      const options = item.payload?.options?.length ?? 0;
      if (!Number.isInteger(choice) || choice < 0 || choice >= options) return ctx.json(422, validationError('choice', 'Escolha uma das alternativas.'));
      correct = choice === item.payload.answer_index;
      nota = correct ? 3 : 1;
    } else {
      nota = Number(body.nota);
      if (!Number.isInteger(nota) || nota < 1 || nota > 4) return ctx.json(422, validationError('nota', 'A nota vai de 1 a 4.'));
    }
    const today = resolveDate('@date');
    const days = reviewDaysFor(item, { correct, nota });
    if (nota === 1) item.lapses = (item.lapses ?? 0) + 1;
    item.interval_days = days;
    item.due = `@date+${days}d`;
    const award = Math.min(REVIEW_POINTS_PER_ITEM, pointsLeft(mine, today));
    mine.review_points.earned += award;
    // Points earned (under the day's cap) are a line of the history and the profile's, as any others.
    if (award > 0) earn(ctx.state, ctx.user.user_id, { amount: award, source: 'STUDY_REVIEW', detail: 'Revisão espaçada' });
    studyEvent(ctx.user.user_id, 'REVIEWED', { item_id: String(item.id), nota });
    return { correct, nota, exp_awarded: award, intervalo_dias: days, item: fullView(item) };
  });
}
