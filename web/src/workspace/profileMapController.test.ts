import { profileJobKey } from './profileMap';
import { ProfileMapController, type ProfileMapApi } from './profileMapController';

const KEY = profileJobKey('u1')!;
const flush = () => new Promise((r) => setTimeout(r, 0));

function setUp(stored: string | null, jobs: Array<{ status: string }>) {
  const storage = new Map<string, string>(stored ? [[KEY, stored]] : []);
  const timers: Array<() => void> = [];
  const api = {
    getProfileMap: vi.fn(async () => ({ name: 'Ana', evidence: [] })),
    getTeachingJob: vi.fn(async () => jobs.shift() ?? { status: 'RUNNING' }),
  } as unknown as ProfileMapApi;
  const controller = new ProfileMapController({
    api,
    storage: { getItem: (k: string) => storage.get(k) ?? null, setItem: (k: string, v: string) => void storage.set(k, v), removeItem: (k: string) => void storage.delete(k) } as never,
    userId: () => 'u1',
    confirm: async () => true,
    newKey: () => 'k',
    setTimer: (run) => timers.push(run),
    clearTimer: () => {},
  });
  return { api, controller, storage, timers };
}

test('a page shown twice at once (strict mode) follows the stored job once', async () => {
  const { api, controller } = setUp('job-7', []);
  controller.start();
  controller.start();
  await flush();
  expect(api.getTeachingJob).toHaveBeenCalledTimes(1);
  expect(controller.getState()).toMatchObject({ jobId: 'job-7', busy: true });
});

test.each([
  ['READY: forgotten and the map read again', 'READY', 3],
  ['ERROR: forgotten, the map not read again', 'ERROR', 2],
])('a job that ends %s', async (_name, status, reads) => {
  const { api, controller, storage, timers } = setUp('job-7', [{ status: 'RUNNING' }, { status }]);
  controller.start();
  controller.start();
  await flush();
  timers.shift()!();
  await flush();
  expect(controller.getState()).toMatchObject({ jobId: null, busy: false });
  expect(storage.has(KEY)).toBe(false);
  expect(timers).toEqual([]);
  expect(api.getProfileMap).toHaveBeenCalledTimes(reads);
});

test('after dispose the poll stops and a late map changes nothing', async () => {
  const { api, controller, timers } = setUp('job-7', []);
  controller.start();
  controller.dispose();
  await flush();
  expect(controller.getState().map).toBeNull();
  expect(timers).toEqual([]);
  expect(api.getTeachingJob).toHaveBeenCalledTimes(1);
});

test("the start's stop ends the poll, and the next start follows the stored job again", async () => {
  const { api, controller, timers } = setUp('job-7', []);
  const stop = controller.start();
  stop();
  controller.start();
  await flush();
  expect(api.getTeachingJob).toHaveBeenCalledTimes(2);
  // Only the second loop goes on: the stopped one's answer scheduled nothing.
  expect(timers).toHaveLength(1);
  expect(controller.getState()).toMatchObject({ jobId: 'job-7', busy: true });
});
