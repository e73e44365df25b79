// Automations and their missions over state.game (shadows and missions, keyed by user id):
// activation, missions one by one or in bulk, and the collection of the missions that returned.
//
//   POST /game/shadows/:id/invoke                   one automation: counter, loyalty, an occasional promotion
//   POST /game/shadows/:uid/invoke-all?status_filter=IDLE   every automation in that state (ALL for all)
//   POST /game/missions/:id/deploy                  {mission_type, difficulty, duration_hours, rewards}
//   POST /game/missions/deploy-bulk/:uid            [{shadow_id, mission_type, difficulty, duration_hours, rewards}]
//   POST /game/missions/resolve                     the missions past their return → outcomes with rewards
//
// A returned mission's bonus points go to the points history and the profile (ledger.mjs).
// Every change announces SHADOW or MISSION stream events, as the service does. An automation with
// a running mission (returned or not) cannot be sent again until it is collected.
import { userList, validationError } from '../helpers.mjs';
import { earn } from '../ledger.mjs';
import { resolveTime } from '../times.mjs';

export const MISSION_TYPES = {
  RESOURCE_GATHER: { label: 'Coleta', rewards: (d) => ({ gold: 3 + 2 * d, shadow_xp: 5, item_chance: 0.25 }) },
  RECON: { label: 'Reconhecimento', rewards: (d) => ({ exp_bonus: 15 * d, shadow_xp: 5 }) },
  DEFENSE: { label: 'Defesa', rewards: (d) => ({ gold: 4 * d, exp_bonus: 20, reputation: 3 }) },
  TRAINING: { label: 'Treinamento', rewards: (d) => ({ shadow_xp: 15 * d }) },
  SCOUT: { label: 'Reconhecimento', rewards: (d) => ({ exp_bonus: 10 * d }) },
  COMBAT: { label: 'Combate', rewards: (d) => ({ gold: 5 * d, shadow_xp: 10 }) },
};

const RANKS = ['E', 'D', 'C', 'B', 'A', 'S'];
const MAX_LOYALTY = 10;
const MAX_HOURS = 72;

const notFound = { detail: 'Automação não encontrada.' };

const family = (state, name, userId) => userList((state.game ??= {}), name, userId);

const shadowsOf = (state, userId) => family(state, 'shadows', userId);
const missionsOf = (state, userId) => family(state, 'missions', userId);

const dueAt = (mission, now) => Date.parse(resolveTime(String(mission.completes_at ?? ''), now));

// The automation's state as the page reads it: its latest running mission, returned or not.
function stateOf(shadow, missions, now) {
  let running = null;
  for (const mission of missions) if (String(mission.shadow_id) === String(shadow.id) && mission.status === 'RUNNING') running = mission;
  if (!running) return 'IDLE';
  return dueAt(running, now) <= now ? 'READY' : 'MISSION';
}

// Every second activation earns a loyalty level; every fifth level a rank.
function invoke(shadow) {
  shadow.times_invoked = (Number(shadow.times_invoked) || 0) + 1;
  let gained = 0;
  let promoted = null;
  const loyalty = Number(shadow.loyalty_level) || 1;
  if (shadow.times_invoked % 2 === 0 && loyalty < MAX_LOYALTY) {
    shadow.loyalty_level = loyalty + 1;
    gained = 1;
    const rank = RANKS.indexOf(shadow.rank ?? 'E');
    if (shadow.loyalty_level % 5 === 0 && rank >= 0 && rank < RANKS.length - 1) {
      shadow.rank = RANKS[rank + 1];
      promoted = shadow.rank;
    }
  }
  return { gained, promoted };
}

// Every XP_PER_LEVEL experience is a level. A record without experience starts at its level's
// threshold, and a level never falls.
const XP_PER_LEVEL = 50;

function gainExperience(shadow, amount) {
  const level = Math.max(1, Number(shadow.shadow_level) || 1);
  const known = Number(shadow.shadow_xp);
  shadow.shadow_xp = (Number.isFinite(known) ? known : XP_PER_LEVEL * (level - 1)) + amount;
  shadow.shadow_level = Math.max(level, 1 + Math.floor(shadow.shadow_xp / XP_PER_LEVEL));
}

// The same mission always ends the same way: hard ones fail about half the time.
function succeeds(mission) {
  const difficulty = Number(mission.difficulty) || 1;
  if (difficulty <= 3) return true;
  let hash = 0;
  for (const ch of String(mission.id)) hash = (hash * 31 + ch.charCodeAt(0)) >>> 0;
  return hash % 2 === 0;
}

let missionCounter = 0;

// Checks one deploy request; answers {mission} or {status, error}.
function deployOne(state, userId, entry, now) {
  const shadow = shadowsOf(state, userId).find((s) => String(s.id) === String(entry?.shadow_id));
  if (!shadow) return { status: 404, error: notFound };
  const type = entry.mission_type ?? 'RESOURCE_GATHER';
  if (!MISSION_TYPES[type]) return { status: 422, error: validationError('mission_type', 'Tipo de missão desconhecido.') };
  const hours = Number(entry.duration_hours ?? 4);
  if (!Number.isFinite(hours) || hours <= 0 || hours > MAX_HOURS) return { status: 422, error: validationError('duration_hours', 'A duração deve ser de 1 a 72 horas.') };
  const missions = missionsOf(state, userId);
  if (stateOf(shadow, missions, now) !== 'IDLE') return { status: 409, error: { detail: `${shadow.name} já está em missão.` } };
  missionCounter += 1;
  const mission = {
    id: `mi-${now.toString(36)}-${missionCounter}`,
    shadow_id: shadow.id,
    status: 'RUNNING',
    mission_type: type,
    difficulty: Number(entry.difficulty ?? 3),
    duration_hours: hours,
    started_at: new Date(now).toISOString(),
    completes_at: new Date(now + hours * 3_600_000).toISOString(),
  };
  missions.push(mission);
  return { mission, shadow };
}

export default function registerAutomations(router, app) {
  const event = (userId, type, name, metadata) => app.pushEvent(userId, { event_type: type, event: name, metadata });

  router.post('/game/shadows/:id/invoke', (ctx) => {
    const userId = ctx.user.user_id;
    const shadow = shadowsOf(ctx.state, userId).find((s) => String(s.id) === ctx.params.id);
    if (!shadow) return ctx.json(404, notFound);
    const { gained, promoted } = invoke(shadow);
    event(userId, 'SHADOW', 'INVOKED', { shadow_id: shadow.id, shadow_name: shadow.name });
    if (promoted) event(userId, 'SHADOW', 'PROMOTED', { name: shadow.name, to_rank: promoted });
    return { shadow, loyalty_gained: gained, promoted_to: promoted };
  });

  router.post('/game/shadows/:uid/invoke-all', (ctx) => {
    const userId = ctx.user.user_id;
    const filter = ctx.query.get('status_filter') ?? 'IDLE';
    const now = Date.now();
    const missions = missionsOf(ctx.state, userId);
    const chosen = shadowsOf(ctx.state, userId).filter((s) => filter === 'ALL' || stateOf(s, missions, now) === filter);
    let loyalty = 0;
    const shadows = chosen.map((shadow) => {
      const { gained, promoted } = invoke(shadow);
      loyalty += gained;
      if (promoted) event(userId, 'SHADOW', 'PROMOTED', { name: shadow.name, to_rank: promoted });
      return { id: shadow.id, name: shadow.name, promoted_to: promoted };
    });
    if (chosen.length > 0) event(userId, 'SHADOW', 'BULK_INVOKED', { invoked: chosen.length });
    return { invoked: chosen.length, loyalty_gained: loyalty, shadows };
  }, { owner: 'uid' });

  router.post('/game/missions/deploy-bulk/:uid', (ctx) => {
    const userId = ctx.user.user_id;
    if (!Array.isArray(ctx.body)) return ctx.json(422, validationError('body', 'Envie uma lista de missões.'));
    const now = Date.now();
    const deployed = [];
    const failed = [];
    for (const entry of ctx.body) {
      const outcome = deployOne(ctx.state, userId, entry ?? {}, now);
      if (outcome.mission) {
        deployed.push(outcome.mission);
        event(userId, 'MISSION', 'DEPLOYED', { shadow_id: outcome.shadow.id, shadow_name: outcome.shadow.name });
      } else {
        failed.push({ shadow_id: entry?.shadow_id ?? null, detail: outcome.error.detail });
      }
    }
    return { deployed, failed };
  }, { owner: 'uid' });

  router.post('/game/missions/resolve', (ctx) => {
    const userId = ctx.user.user_id;
    const now = Date.now();
    const shadows = shadowsOf(ctx.state, userId);
    const outcomes = [];
    for (const mission of missionsOf(ctx.state, userId)) {
      if (mission.status !== 'RUNNING' || !(dueAt(mission, now) <= now)) continue;
      const success = succeeds(mission);
      const rewards = success ? MISSION_TYPES[mission.mission_type]?.rewards(Number(mission.difficulty) || 1) ?? { shadow_xp: 5 } : { shadow_xp: 2 };
      mission.status = success ? 'COMPLETED' : 'FAILED';
      mission.completes_at = resolveTime(String(mission.completes_at), now);
      mission.resolved_at = new Date(now).toISOString();
      const shadow = shadows.find((s) => String(s.id) === String(mission.shadow_id));
      if (shadow && rewards.shadow_xp) gainExperience(shadow, rewards.shadow_xp);
      // A mission's bonus points are the character's: a line of the history and the profile's.
      if (rewards.exp_bonus > 0) {
        const label = MISSION_TYPES[mission.mission_type]?.label ?? 'Missão';
        earn(ctx.state, userId, { amount: rewards.exp_bonus, source: 'SHADOW_MISSION', detail: `Missão de ${label.toLowerCase()}: ${shadow?.name ?? 'Automação'}`, at: now });
      }
      outcomes.push({ shadow_id: mission.shadow_id, mission_id: mission.id, success, rewards });
      event(userId, 'MISSION', 'RESOLVED', { shadow_id: mission.shadow_id, shadow_name: shadow?.name ?? '', success });
    }
    return { resolved_count: outcomes.length, outcomes };
  });

  router.post('/game/missions/:id/deploy', (ctx) => {
    const userId = ctx.user.user_id;
    const outcome = deployOne(ctx.state, userId, { ...(ctx.body ?? {}), shadow_id: ctx.params.id }, Date.now());
    if (!outcome.mission) return ctx.json(outcome.status, outcome.error);
    event(userId, 'MISSION', 'DEPLOYED', { shadow_id: outcome.shadow.id, shadow_name: outcome.shadow.name });
    return outcome.mission;
  });
}
