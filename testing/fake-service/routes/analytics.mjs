// The progress summary and the desktop apps' download figures, from state.analytics.
//
//   GET /analytics/summary          the signed-in user's summary (state.analytics.summaries[uid]; {} without one)
//   GET /analytics/downloads?days=30   only for the users in state.analytics.download_readers, else 403
//
// Dates in a summary may be written relative to the day of the answer ("@date-3d", see game.mjs).
// The download rows are made up per day of the period, the same for the same day: every platform
// and channel, the updater's own rows, known automated clients, and counts that come as numeric
// texts on some rows, as the service's database driver sometimes answers them.
import { localDate, resolveTimes } from './game.mjs';

const PLATFORMS = ['windows-x86_64', 'darwin-aarch64', 'linux-x86_64'];
const CHANNELS = ['site', 'direct', 'updater'];
const VERSIONS = ['1.0.10', '1.0.11'];
const PERIODS = new Set([7, 30, 90, 365]);
const DAY = 86_400_000;

function analytics(state) {
  state.analytics ??= {};
  return state.analytics;
}

// A small deterministic number for a day and a row, so the same day always reads the same.
function spread(dayIndex, salt, range) {
  const x = Math.sin(dayIndex * 12.9898 + salt * 78.233) * 43758.5453;
  return Math.floor((x - Math.floor(x)) * range);
}

export function downloadRows(days, now = Date.now()) {
  const rows = [];
  for (let d = days - 1; d >= 0; d -= 1) {
    const day = localDate(now - d * DAY);
    const dayIndex = Math.floor((now - d * DAY) / DAY);
    PLATFORMS.forEach((platform, p) => {
      CHANNELS.forEach((channel, c) => {
        const version = channel === 'updater' ? VERSIONS[1] : VERSIONS[(dayIndex + p) % 2];
        const started = spread(dayIndex, p * 3 + c, channel === 'updater' ? 30 : 12);
        if (started === 0) return;
        const completed = Math.max(0, started - spread(dayIndex, p + c + 11, 3));
        const requests = completed + spread(dayIndex, p + c + 23, 4);
        const text = (dayIndex + p + c) % 4 === 0;
        rows.push({
          day,
          platform,
          version,
          channel,
          automated: false,
          started: text ? String(started) : started,
          completed,
          requests: text ? String(requests) : requests,
        });
      });
    });
    if (dayIndex % 3 === 0) {
      rows.push({ day, platform: 'linux-x86_64', version: VERSIONS[1], channel: 'direct', automated: true, started: 40 + spread(dayIndex, 99, 60), completed: 40, requests: 120 });
    }
  }
  return rows;
}

export default function registerAnalytics(router) {
  router.get('/analytics/summary', (ctx) => {
    const failure = ctx.state.analytics?.failure;
    if (Number.isInteger(failure)) return ctx.json(failure, { detail: 'Resumo de progresso indisponível no momento.' });
    return resolveTimes(analytics(ctx.state).summaries?.[ctx.user.user_id] ?? {});
  });

  router.get('/analytics/downloads', (ctx) => {
    const state = analytics(ctx.state);
    if (!(state.download_readers ?? []).includes(ctx.user.user_id)) return ctx.json(403, { detail: 'Sem permissão para ver downloads.' });
    const days = Number(ctx.query.get('days') ?? 30);
    if (!PERIODS.has(days)) return ctx.json(422, { detail: [{ loc: ['query', 'days'], msg: 'Período inválido: use 7, 30, 90 ou 365.', type: 'value_error' }] });
    const now = Date.now();
    return {
      rows: downloadRows(days, now),
      page_views: [
        { views: 40 * days + spread(days, 1, 50), automated: false },
        { views: String(12 * days), automated: false },
        { views: 9 * days, automated: true },
      ],
      tracking_started_at: resolveTimes(state.tracking_started_at ?? '@-400d', now),
    };
  });
}
