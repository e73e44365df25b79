// Grading a lesson and disputing one of its questions, over the records of routes/study.mjs:
//
//   POST /study/lessons/:lesson/answer   {answers: [option index or -1 per question], study_seconds}
//        → LessonAnswerResult {lesson, score, outcome, level_before, level_after, level_label,
//          exp_awarded, exp_result, card_completed}
//   POST /study/lessons/:lesson/dispute  {index, reason} → DisputeResult {score, level_moved,
//          level_after, exp_extra, lesson}
//
// The outcome follows the service's rule: at least 80 % of the valid (not annulled) questions right
// raises the level, under 50 % lowers it, anything between holds it; at level 10 a raise is
// "HOLD_CAP" and at level 1 a fall holds. Each right answer gives 10 points (a line of the points
// history, and the character's profile gains them: ledger.mjs), every concept a question tests
// moves its `p_know`, and the first lesson answered on a day completes that day's card (a
// finished task of the day). A dispute annuls the question and recomputes the
// score; the level moves again only while no later lesson of the track exists. Tests make these
// fail with `study_failures` {"answers": 503}.
import { injectedFailure, validationError } from '../helpers.mjs';
import { resolveDate, resolveTimes } from '../times.mjs';
import { earn, finishTask } from '../ledger.mjs';
import { LEVEL_LABELS, studyOf } from './study.mjs';

export const POINTS_PER_RIGHT = 10;
export const DISPUTE_RAISE_POINTS = 5;
export const MAX_STUDY_SECONDS = 43200;
const LEARN_RATE = 0.25;
const FORGET_RATE = 0.2;

const sameId = (a, b) => a !== undefined && a !== null && String(a) === String(b);
const UNAVAILABLE = 'Serviço de estudo indisponível no momento.';
const LESSON_NOT_FOUND = { detail: 'Lição não encontrada.' };

export function outcomeFor(correct, total, level) {
  const ratio = total > 0 ? correct / total : 0;
  if (ratio >= 0.8) return level >= 10 ? 'HOLD_CAP' : 'LEVEL_UP';
  if (ratio < 0.5) return level <= 1 ? 'HOLD' : 'LEVEL_DOWN';
  return 'HOLD';
}

export function levelAfter(level, outcome) {
  if (outcome === 'LEVEL_UP') return Math.min(10, level + 1);
  if (outcome === 'LEVEL_DOWN') return Math.max(1, level - 1);
  return level;
}

/** Right answers among the questions that still count. */
export function scoreOf(lesson) {
  const questions = lesson.questions ?? [];
  const answers = lesson.answers ?? [];
  let correct = 0;
  let total = 0;
  questions.forEach((question, index) => {
    if (question.disputed) return;
    total += 1;
    if (answers[index] === question.answer_index) correct += 1;
  });
  return { correct, total };
}

const round3 = (value) => Math.round(value * 1000) / 1000;

// Every concept a valid question tests learns from a right answer and loses from a wrong one.
function moveConcepts(mine, lesson) {
  const answers = lesson.answers ?? [];
  (lesson.questions ?? []).forEach((question, index) => {
    if (question.disputed) return;
    const right = answers[index] === question.answer_index;
    for (const name of question.concepts ?? []) {
      let concept = mine.concepts.find((c) => c.name === name && sameId(c.track_id, lesson.track_id));
      if (!concept) {
        concept = { name, track_id: lesson.track_id, parents: [], p_know: 0.1, opportunities: 0, correct: 0 };
        mine.concepts.push(concept);
      }
      const p = Number(concept.p_know) || 0;
      concept.p_know = round3(right ? p + (1 - p) * LEARN_RATE : p - p * FORGET_RATE);
      concept.opportunities = (concept.opportunities ?? 0) + 1;
      if (right) concept.correct = (concept.correct ?? 0) + 1;
    }
  });
}

// Newest lesson first: by date, then by id, as the lesson list orders them.
function isLater(other, lesson) {
  const a = resolveDate(String(other.lesson_date ?? ''));
  const b = resolveDate(String(lesson.lesson_date ?? ''));
  if (a !== b) return a > b;
  return String(other.id).localeCompare(String(lesson.id), 'en', { numeric: true }) > 0;
}

function validAnswers(body, lesson) {
  const answers = body?.answers;
  const questions = lesson.questions ?? [];
  if (!Array.isArray(answers) || answers.length !== questions.length) return null;
  const ok = answers.every((a, i) => Number.isInteger(a) && a >= -1 && a < (questions[i].options?.length ?? 0));
  return ok ? answers : null;
}

export default function registerStudyAnswers(router, app) {
  function route(path, handler) {
    router.post(path, (ctx) => {
      if (injectedFailure(ctx, 'study_failures', 'answers', UNAVAILABLE)) return undefined;
      const mine = studyOf(ctx.state, ctx.user.user_id);
      const lesson = mine.lessons.find((l) => sameId(l.id, ctx.params.lesson));
      if (!lesson) return ctx.json(404, LESSON_NOT_FOUND);
      const track = mine.tracks.find((t) => sameId(t.id, lesson.track_id));
      const answer = handler(ctx, mine, lesson, track);
      return ctx.res.headersSent ? answer : resolveTimes(answer);
    });
  }

  route('/study/lessons/:lesson/answer', (ctx, mine, lesson, track) => {
    if (lesson.answered_at !== null && lesson.answered_at !== undefined) return ctx.json(409, { detail: 'Esta lição já foi respondida.' });
    const answers = validAnswers(ctx.body, lesson);
    if (!answers) {
      return ctx.json(422, validationError('answers', 'Uma resposta por questão: o índice da opção ou -1.'));
    }
    const seconds = Number(ctx.body?.study_seconds);
    const levelBefore = lesson.level ?? track?.level ?? 1;
    lesson.answers = answers;
    const score = scoreOf(lesson);
    const outcome = outcomeFor(score.correct, score.total, levelBefore);
    const after = levelAfter(levelBefore, outcome);
    const today = resolveDate('@date');
    const cardCompleted = mine.card_done_on !== today;
    mine.card_done_on = today;
    Object.assign(lesson, {
      answered_at: new Date().toISOString(),
      score_correct: score.correct,
      score_total: score.total,
      outcome,
      level_after: after,
      study_seconds: Number.isFinite(seconds) ? Math.min(MAX_STUDY_SECONDS, Math.max(0, Math.round(seconds))) : 0,
    });
    moveConcepts(mine, lesson);
    if (track) {
      const answeredBefore = track.total_questions ?? 0;
      const rightBefore = Math.round((track.accuracy ?? 0) * answeredBefore);
      track.level = after;
      track.max_level_reached = Math.max(track.max_level_reached ?? after, after);
      track.lessons_answered = (track.lessons_answered ?? 0) + 1;
      track.total_questions = answeredBefore + score.total;
      track.accuracy = track.total_questions > 0 ? round3((rightBefore + score.correct) / track.total_questions) : 0;
      track.streak_days = (track.streak_days ?? 0) + 1;
      delete track.level_label;
    }
    // The points and the day's card are the ledger's: the history, the profile and the day read them.
    const points = score.correct * POINTS_PER_RIGHT;
    const trackTitle = track?.title ?? 'Estudo';
    const { leveled_up: leveledUp, new_level: newLevel } = earn(ctx.state, ctx.user.user_id, {
      amount: points,
      source: 'STUDY_LESSON',
      detail: `Lição respondida: ${trackTitle} · ${score.correct}/${score.total}`,
      attributes: points > 0 ? { INT: 1 } : {},
    });
    if (cardCompleted) finishTask(ctx.state, ctx.user.user_id, { id: `study-${today}`, title: `Lição do dia: ${trackTitle}`, kind: 'lesson' });
    const expResult = { leveled_up: leveledUp, new_level: newLevel };
    app.pushEvent(ctx.user.user_id, { event_type: 'STUDY', event: 'LESSON_ANSWERED', metadata: { lesson_id: String(lesson.id), outcome } });
    return {
      lesson,
      score,
      outcome,
      level_before: levelBefore,
      level_after: after,
      level_label: LEVEL_LABELS[after] ?? null,
      exp_awarded: points,
      exp_result: expResult,
      card_completed: cardCompleted,
    };
  });

  route('/study/lessons/:lesson/dispute', (ctx, mine, lesson, track) => {
    if (lesson.answered_at === null || lesson.answered_at === undefined) return ctx.json(409, { detail: 'Responda a lição antes de contestar uma questão.' });
    const index = Number(ctx.body?.index);
    const question = Number.isInteger(index) ? lesson.questions?.[index] : undefined;
    if (!question) return ctx.json(422, validationError('index', 'Questão inexistente.'));
    if (question.disputed) return ctx.json(409, { detail: 'Esta questão já foi anulada.' });
    question.disputed = true;
    question.dispute_reason = typeof ctx.body?.reason === 'string' ? ctx.body.reason.trim() : '';
    const score = scoreOf(lesson);
    lesson.score_correct = score.correct;
    lesson.score_total = score.total;
    const later = mine.lessons.some((other) => sameId(other.track_id, lesson.track_id) && !sameId(other.id, lesson.id) && isLater(other, lesson));
    let expExtra = 0;
    if (!later) {
      const levelBefore = lesson.level ?? track?.level ?? 1;
      const outcome = outcomeFor(score.correct, score.total, levelBefore);
      const after = levelAfter(levelBefore, outcome);
      if (after > (lesson.level_after ?? levelBefore)) {
        expExtra = DISPUTE_RAISE_POINTS;
        earn(ctx.state, ctx.user.user_id, { amount: expExtra, source: 'STUDY_LESSON', detail: `Questão anulada: ${track?.title ?? 'Estudo'} · ${score.correct}/${score.total}` });
      }
      lesson.outcome = outcome;
      lesson.level_after = after;
      if (track) {
        track.level = after;
        track.max_level_reached = Math.max(track.max_level_reached ?? after, after);
        delete track.level_label;
      }
    }
    app.pushEvent(ctx.user.user_id, { event_type: 'STUDY', event: 'QUESTION_DISPUTED', metadata: { lesson_id: String(lesson.id), index } });
    return { score, level_moved: !later, level_after: lesson.level_after ?? lesson.level ?? null, exp_extra: expExtra, lesson };
  });
}
