import { describe, expect, it, vi } from 'vitest';
import { createPageImageCache } from './pageImageCache';

function fakeUrls() {
  let n = 0;
  const live = new Set<string>();
  return {
    live,
    urls: {
      create: vi.fn(() => {
        const url = `blob:page-${(n += 1)}`;
        live.add(url);
        return url;
      }),
      revoke: vi.fn((url: string) => live.delete(url)),
    },
  };
}

const png = () => new Blob(['png'], { type: 'image/png' });

describe('createPageImageCache', () => {
  it('fetches a key once, even while its first request runs', async () => {
    const { urls } = fakeUrls();
    const cache = createPageImageCache(urls);
    const fetch = vi.fn(async () => png());
    const [a, b] = await Promise.all([cache.load('p:1', fetch), cache.load('p:1', fetch)]);
    expect(await cache.load('p:1', fetch)).toBe(a);
    expect(a).toBe(b);
    expect(cache.peek('p:1')).toBe(a);
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it('answers null for a failure or an answer that is no image, and does not ask again', async () => {
    const cache = createPageImageCache(fakeUrls().urls);
    const failing = vi.fn(async () => {
      throw new Error('HTTP 500');
    });
    expect(await cache.load('p:2', failing)).toBeNull();
    expect(await cache.load('p:2', failing)).toBeNull();
    expect(failing).toHaveBeenCalledTimes(1);
    expect(await cache.load('p:3', async () => ({ detail: 'x' }))).toBeNull();
  });

  it('releases every address, and one that comes after the release at once', async () => {
    const { urls, live } = fakeUrls();
    const cache = createPageImageCache(urls);
    await cache.load('p:1', async () => png());
    let answer: (blob: Blob) => void = () => {};
    const late = cache.load('p:2', () => new Promise<Blob>((resolve) => (answer = resolve)));
    cache.release();
    expect(live.size).toBe(0);
    answer(png());
    expect(await late).toBeNull();
    expect(live.size).toBe(0);
    expect(urls.create).toHaveBeenCalledTimes(2);
  });
});
