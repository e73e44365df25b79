import { readCacheEntry } from '../core/cachedRead';
import { fakeApi } from '../test/fakeApi';
import { makeProfile } from '../test/gameRecords';
import { PROFILE_CACHE_KEY, TodayDataController } from './todayDataController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(() => {
  localStorage.clear();
  fakeApi.reset();
});

describe('TodayDataController', () => {
  it('keeps only the newest primary read and stores its profile', async () => {
    const older = fakeApi.hold('getGameProfile');
    const today = new TodayDataController();
    const first = today.primaryLoad();
    fakeApi.answer('getGameProfile', makeProfile({ level: 9 }));
    await today.primaryLoad();
    older.resolve(makeProfile({ level: 3 }));
    await first;
    expect(today.getState()).toMatchObject({ loading: false, profile: { level: 9 } });
    expect(readCacheEntry<{ level: number }>(PROFILE_CACHE_KEY)?.data.level).toBe(9);
  });

  it('a read that ends after the page went away changes and stores nothing', async () => {
    const held = fakeApi.hold('getGameProfile');
    const today = new TodayDataController();
    const load = today.primaryLoad();
    today.dispose();
    held.resolve(makeProfile({ level: 4 }));
    await load;
    expect(today.getState()).toMatchObject({ loading: true, profile: null });
    expect(readCacheEntry(PROFILE_CACHE_KEY)).toBeNull();
  });
});
