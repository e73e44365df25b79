// The character's ledger: what an account earned and what it finished, the records every figure
// about them is read from. Routes that reward or finish something write here; the routes that
// answer the figures read here, so one action moves every figure that counts it.
//
//   state.game.exp_log[userId]         the points history, newest first (ExpLogEntry)
//   state.game.finished_tasks[userId]  the tasks finished, newest first: {id, title, kind, at}
//                                      (kind "card": a card's first arrival in Done; "lesson": the
//                                      study card a day's first lesson completes)
//
// Read from them: the profile's points, level and attributes (moved at each entry), the day's
// record (`cards_completed`, `target_met`: one task a day), the streak of days with the target met
// (the profile's and the board's `streak_days`), the board's `cards_completed_week` and, through
// routes/analytics.mjs, the progress page's history and point sources.
import { randomUUID } from 'node:crypto';
import { localDate } from './times.mjs';

// Tasks a day needs for its target ("Conclua uma tarefa até 23:59").
export const DAILY_TARGET = 1;

export function freshProfile() {
  return {
    level: 1,
    exp: 0,
    exp_to_next: 100,
    rank: 'E',
    player_class: 'HUNTER_E',
    title: 'Caçador Iniciante',
    streak_days: 0,
    gold: 0,
    silver: 0,
    bronze: 0,
    ascension_completed: false,
    debuffs: [],
    attributes: { FOR: 1, AGI: 1, VIT: 1, INT: 1, PER: 1 },
    unspent_points: 0,
    mp: 20,
    mp_max: 20,
    stamina_current: 100,
    stamina_max: 100,
  };
}

function family(state, name, userId) {
  state.game ??= {};
  state.game[name] ??= {};
  state.game[name][userId] ??= [];
  return state.game[name][userId];
}

/** The stored profile of the account, created fresh on first use. */
export function profileRecord(state, userId) {
  state.game ??= {};
  state.game.profiles ??= {};
  return (state.game.profiles[userId] ??= freshProfile());
}

/**
 * A points event: a line at the top of the history, and the profile's points (a level every
 * `exp_to_next`) and attributes moved by it. Answers the line and the level reached.
 */
export function earn(state, userId, { amount, source, detail, attributes = {}, at = Date.now() }) {
  const points = Math.round(Number(amount) || 0);
  const entry = {
    id: `xp-${randomUUID().slice(0, 8)}`,
    amount: points,
    created_at: new Date(at).toISOString(),
    source,
    source_detail: detail,
    attributes_affected: { ...attributes },
  };
  family(state, 'exp_log', userId).unshift(entry);
  const profile = profileRecord(state, userId);
  profile.exp = (Number(profile.exp) || 0) + points;
  let leveled = false;
  while (profile.exp_to_next > 0 && profile.exp >= profile.exp_to_next) {
    profile.exp -= profile.exp_to_next;
    profile.level = (Number(profile.level) || 1) + 1;
    leveled = true;
  }
  if (Object.keys(attributes).length > 0) {
    const next = { ...profile.attributes };
    for (const [code, gain] of Object.entries(attributes)) next[code] = (Number(next[code]) || 0) + gain;
    profile.attributes = next;
  }
  return { entry, leveled_up: leveled, new_level: profile.level };
}

/** A finished task of the day; the board's all-time count rises with it. */
export function finishTask(state, userId, { id, title, kind, at = Date.now() }) {
  const task = { id: String(id), title, kind, at: new Date(at).toISOString() };
  family(state, 'finished_tasks', userId).unshift(task);
  state.board_stats ??= {};
  const stats = (state.board_stats[userId] ??= {});
  stats.cards_completed_total = (Number(stats.cards_completed_total) || 0) + 1;
  return task;
}

// Tasks finished per São Paulo day.
function tasksPerDay(state, userId) {
  const days = new Map();
  for (const task of state.game?.finished_tasks?.[userId] ?? []) {
    const at = Date.parse(task.at);
    if (!Number.isFinite(at)) continue;
    const day = localDate(at);
    days.set(day, (days.get(day) ?? 0) + 1);
  }
  return days;
}

const shift = (date, days) => {
  const [y, m, d] = date.split('-').map(Number);
  return new Date(Date.UTC(y, m - 1, d + days)).toISOString().slice(0, 10);
};

/** The day's record of a YYYY-MM-DD date: the tasks finished that day and whether they met the target. */
export function dailyRecord(state, userId, date) {
  const done = tasksPerDay(state, userId).get(date) ?? 0;
  return { target_met: done >= DAILY_TARGET, cards_completed: done };
}

/**
 * Days in a row with the target met, up to today; while today's target is still open the count
 * runs to yesterday, since the sequence only breaks when a day ends without it.
 */
export function streakDays(state, userId, now = Date.now()) {
  const days = tasksPerDay(state, userId);
  const met = (date) => (days.get(date) ?? 0) >= DAILY_TARGET;
  let day = localDate(now);
  if (!met(day)) day = shift(day, -1);
  let streak = 0;
  while (met(day)) {
    streak += 1;
    day = shift(day, -1);
  }
  return streak;
}

/** Tasks finished since Monday of the current São Paulo week. */
export function weekCount(state, userId, now = Date.now()) {
  const today = localDate(now);
  const weekday = new Date(`${today}T12:00:00Z`).getUTCDay();
  const monday = shift(today, -((weekday + 6) % 7));
  let count = 0;
  for (const [day, done] of tasksPerDay(state, userId)) if (day >= monday && day <= today) count += done;
  return count;
}

/** The profile as the pages read it: the stored one, with the streak counted from the finished tasks. */
export function profileView(state, userId, now = Date.now()) {
  const stored = state.game?.profiles?.[userId] ?? freshProfile();
  return { ...stored, streak_days: streakDays(state, userId, now) };
}
