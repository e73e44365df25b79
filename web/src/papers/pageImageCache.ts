// Page images of one stage: fetched at most once per key ("paper:page"), kept as object addresses
// and released together. An answer that comes after the release is released at once.

export interface ObjectUrls {
  create(blob: Blob): string;
  revoke(url: string): void;
}

export const browserObjectUrls: ObjectUrls = {
  create: (blob) => URL.createObjectURL(blob),
  revoke: (url) => {
    try {
      URL.revokeObjectURL(url);
    } catch {
      // an address that is already gone
    }
  },
};

export interface PageImageCache {
  /** The address of a fetched image, undefined when not fetched (or failed: null). */
  peek(key: string): string | null | undefined;
  /** The image's address, fetching it the first time; null when it cannot be had. */
  load(key: string, fetch: () => Promise<unknown>): Promise<string | null>;
  release(): void;
}

export function createPageImageCache(urls: ObjectUrls = browserObjectUrls): PageImageCache {
  const done = new Map<string, string | null>();
  const pending = new Map<string, Promise<string | null>>();
  let released = false;

  return {
    peek: (key) => done.get(key),
    load(key, fetch) {
      if (done.has(key)) return Promise.resolve(done.get(key) ?? null);
      const running = pending.get(key);
      if (running) return running;
      let started: Promise<unknown>;
      try {
        started = Promise.resolve(fetch());
      } catch (failure) {
        started = Promise.reject(failure);
      }
      const request = started
        .then(
          (answer) => (answer instanceof Blob ? urls.create(answer) : null),
          () => null,
        )
        .then((url) => {
          pending.delete(key);
          if (released) {
            if (url) urls.revoke(url);
            return null;
          }
          done.set(key, url);
          return url;
        });
      pending.set(key, request);
      return request;
    },
    release() {
      released = true;
      for (const url of done.values()) if (url) urls.revoke(url);
      done.clear();
    },
  };
}
