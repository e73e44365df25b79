// The character and the day's game records, per user, from state.game (fixtures/game.json and
// fixtures/demo/game.json), plus the board synchronisation the Today page asks for.
//
//   GET  /game/profile/:uid            the character (a fresh one without a record); its streak is
//                                      the days in a row with a finished task (ledger.mjs)
//   GET  /game/penalties/:uid          active debuffs
//   GET  /game/daily/:uid/:date        the daily record of a YYYY-MM-DD date, counted from the
//                                      tasks finished that day (ledger.mjs)
//   GET  /game/skills/:uid             GET /game/shadows/:uid          GET /game/missions/:uid
//   GET  /game/quests/:uid[?status=]   GET /game/recurring/:uid[?status=]
//   GET  /game/exp/:uid[?limit=15]     the points history, newest first
//   POST /sync[?force=true]            answers what a board synchronisation would
//
// Times in the records may be written relative to the moment they are stored ("@+90m", "@today
// 09:12", "@date-18d": times.mjs). They become dates once, when the state is seeded (records seeded
// later through the control API: at their first read), and stay as stored from then on, as a real
// service's times do: a mission comes due while the page watches, instead of moving on with every
// read. Tests make one family fail
// with the top-level state key `game_failures`, keyed by family (profiles, penalties, daily, skills, shadows, missions, quests, recurring, exp_log, sync):
// POST /__control/seed {"game_failures": {"profiles": 503}}.

import { injectedFailure, validationError } from '../helpers.mjs';
import { dailyRecord, profileView } from '../ledger.mjs';
import { settleTimes } from '../times.mjs';

// Older callers read the grammar and the fresh profile from here.
export { resolveTime } from '../times.mjs';
export { freshProfile } from '../ledger.mjs';

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const UNAVAILABLE = 'Serviço de jogo indisponível no momento.';

function game(state) {
  state.game ??= {};
  return state.game;
}

function recordsOf(state, family, userId) {
  return game(state)[family]?.[userId];
}

export default function registerGame(router, app) {
  const seeded = (state) => settleTimes(state.game);
  seeded(app.state);
  app.onReset(seeded);

  // Every game read names the account in its path; another account's records are refused.
  function read(path, family, answer) {
    router.get(path, (ctx) => {
      if (injectedFailure(ctx, 'game_failures', family, UNAVAILABLE)) return undefined;
      return answer(ctx, settleTimes(recordsOf(ctx.state, family, ctx.user.user_id)));
    }, { owner: 'uid' });
  }

  const list = (records) => (Array.isArray(records) ? records : []);
  const byStatus = (ctx, records) => {
    const status = ctx.query.get('status');
    return list(records).filter((record) => !status || (record.status ?? 'ACTIVE') === status);
  };

  // The streak is counted from the finished tasks, as the board's stats count it.
  read('/game/profile/:uid', 'profiles', (ctx) => profileView(ctx.state, ctx.user.user_id));
  read('/game/penalties/:uid', 'penalties', (_ctx, records) => list(records));
  read('/game/skills/:uid', 'skills', (_ctx, records) => list(records));
  read('/game/shadows/:uid', 'shadows', (_ctx, records) => list(records));
  read('/game/missions/:uid', 'missions', (_ctx, records) => list(records));
  read('/game/quests/:uid', 'quests', byStatus);
  read('/game/recurring/:uid', 'recurring', byStatus);
  read('/game/exp/:uid', 'exp_log', (ctx, records) => {
    const limit = Number(ctx.query.get('limit') ?? 15);
    return list(records).slice(0, Number.isInteger(limit) && limit > 0 ? limit : 15);
  });

  router.get('/game/daily/:uid/:date', (ctx) => {
    const { date } = ctx.params;
    if (!DATE.test(date)) return ctx.json(422, validationError(['path', 'date'], 'data inválida'));
    if (injectedFailure(ctx, 'game_failures', 'daily', UNAVAILABLE)) return undefined;
    // A date seeded with its own record answers it; any other day is counted from the tasks
    // finished that day (ledger.mjs).
    const seeded = recordsOf(ctx.state, 'daily', ctx.user.user_id)?.[date];
    return { date, ...(seeded ?? dailyRecord(ctx.state, ctx.user.user_id, date)) };
  }, { owner: 'uid' });

  router.post('/sync', (ctx) => {
    if (injectedFailure(ctx, 'game_failures', 'sync', 'Sincronização indisponível no momento.')) return undefined;
    return { status: 'ok', forced: ctx.query.get('force') === 'true', synced_at: new Date().toISOString(), cards_updated: 0 };
  });
}
