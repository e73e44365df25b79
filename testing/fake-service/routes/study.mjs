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
//   DELETE /study/tracks/by-id/:track                      the track leaves the rotation
//   POST   /study/tracks/by-id/:track/extend               {feedback, instructions} → the track
//   GET    /study/tracks/by-id/:track/pending              the pending lesson, or null
//   GET    /study/tracks/by-id/:track/lessons[?limit=30]   newest first
//   GET    /study/tracks/by-id/:track/knowledge            {concepts} of the track
//   GET    /study/knowledge/:uid                           {concepts} of every track
//   GET    /study/doubts[?limit=50&track_id=&lesson_id=]   newest first
//
// Dates in the records may be relative: "@date" (today, YYYY-MM-DD), "@date-3d", "@date+1d", and
// the game's "@-3h" / "@+2d" timestamps. Tests make the area fail with the top-level state key
// `study_failures`: POST /__control/seed {"study_failures": {"tracks": 503}} (families: levels,
// tracks, lessons, pending, knowledge, doubts).
import { randomUUID } from 'node:crypto';
import { resolveTimes } from './game.mjs';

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

const RELATIVE_DATE = /^@date(?:([+-])(\d+)d)?$/;

function localDate(date) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export function resolveDate(text, now = Date.now()) {
  const m = RELATIVE_DATE.exec(text);
  if (!m) return text;
  const at = new Date(now);
  if (m[1]) at.setDate(at.getDate() + (m[1] === '-' ? -1 : 1) * Number(m[2]));
  return localDate(at);
}

// Relative dates and times resolved at the moment of the answer; the stored record is unchanged.
export function resolveStudy(value, now = Date.now()) {
  if (typeof value === 'string' && RELATIVE_DATE.test(value)) return resolveDate(value, now);
  if (Array.isArray(value)) return value.map((item) => resolveStudy(item, now));
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, resolveStudy(item, now)]));
  }
  return resolveTimes(value, now);
}

/** The user's study records, created empty on first use. */
export function studyOf(state, userId) {
  state.study ??= {};
  const mine = (state.study[userId] ??= {});
  mine.tracks ??= [];
  mine.lessons ??= [];
  mine.concepts ??= [];
  mine.doubts ??= [];
  return mine;
}

// The level's label travels with the track, as the service names it.
const withLabel = (track) => ({ ...track, level_label: track.level_label ?? LEVEL_LABELS[track.level] ?? null });

const sameId = (a, b) => a !== undefined && a !== null && String(a) === String(b);
const NOT_FOUND = { detail: 'Trilha não encontrada.' };
const FORBIDDEN = { detail: 'Acesso negado a registros de outra conta.' };
const UNAVAILABLE = { detail: 'Serviço de estudo indisponível no momento.' };

// Newest lesson first: by date, then by id (ids of one track grow with the date).
function newestFirst(a, b) {
  const byDate = resolveDate(String(b.lesson_date ?? '')).localeCompare(resolveDate(String(a.lesson_date ?? '')));
  return byDate !== 0 ? byDate : String(b.id).localeCompare(String(a.id), 'en', { numeric: true });
}

function limitOf(query, fallback, max) {
  const value = Number(query.get('limit') ?? fallback);
  return Number.isInteger(value) && value > 0 ? Math.min(value, max) : fallback;
}

function validationError(ctx, field, msg) {
  return ctx.json(422, { detail: [{ loc: ['body', field], msg, type: 'value_error' }] });
}

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

export default function registerStudy(router) {
  // A failure seeded for the family answers first; otherwise the handler does.
  function route(method, path, family, handler) {
    router[method](path, (ctx) => {
      const failure = ctx.state.study_failures?.[family];
      if (Number.isInteger(failure)) return ctx.json(failure, UNAVAILABLE);
      const answer = handler(ctx, studyOf(ctx.state, ctx.user.user_id));
      return answer === undefined || answer === null || ctx.res.headersSent ? answer : resolveStudy(answer);
    });
  }

  // A track of the signed-in user, or a 404 answer already sent (another account's track included).
  function trackOf(ctx, mine) {
    const track = mine.tracks.find((t) => sameId(t.id, ctx.params.track));
    if (!track) ctx.json(404, NOT_FOUND);
    return track;
  }

  route('get', '/study/levels', 'levels', () => ({ labels: { ...LEVEL_LABELS } }));

  route('get', '/study/tracks/:uid', 'tracks', (ctx, mine) => {
    if (ctx.params.uid !== ctx.user.user_id) return ctx.json(403, FORBIDDEN);
    const status = ctx.query.get('status');
    return mine.tracks.filter((t) => !status || t.status === status).map(withLabel);
  });

  route('post', '/study/tracks/:uid', 'tracks', (ctx, mine) => {
    if (ctx.params.uid !== ctx.user.user_id) return ctx.json(403, FORBIDDEN);
    const body = ctx.body ?? {};
    const title = text(body.title);
    if (!title) return validationError(ctx, 'title', 'O título da trilha é obrigatório.');
    const level = body.level === undefined ? 1 : Number(body.level);
    if (!Number.isInteger(level) || level < 1 || level > 10) return validationError(ctx, 'level', 'O nível vai de 1 a 10.');
    const perLesson = body.questions_per_lesson === undefined ? 4 : Number(body.questions_per_lesson);
    if (!Number.isInteger(perLesson) || perLesson < 1 || perLesson > 10) {
      return validationError(ctx, 'questions_per_lesson', 'De 1 a 10 questões por lição.');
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
    mine.tracks.push(track);
    return track;
  });

  route('delete', '/study/tracks/by-id/:track', 'tracks', (ctx, mine) => {
    const track = trackOf(ctx, mine);
    if (track) track.status = 'ARCHIVED';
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
    if (ctx.params.uid !== ctx.user.user_id) return ctx.json(403, FORBIDDEN);
    return { concepts: mine.concepts };
  });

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
}
