// Properties of every address check the page makes, over any text: none throws, and what passes
// is what the rule says and nothing else (the web or this machine, never credentials, never an
// id that leaves its path segment).
import fc from 'fast-check';
import { firstUrl } from '../game/huntHelpers';
import { linkTarget } from '../study/kit/linkTarget';
import { isFollowableRedirect, redirectOrigin } from '../workspace/mcpAccess';
import { seg } from '../core/apiClient';
import { isOpenableUrl } from '../core/native';

const SCHEMES = ['https://', 'http://', 'HTTPS://', 'javascript:', 'data:', 'file://', 'blob:', 'mailto:', '//', ' https://', '\thttp://', 'ftp://'];
const HOSTS = ['example.com', 'localhost', '127.0.0.1', '[::1]', '127.1', '0x7f.0.0.1', 'localhost.evil.example', 'user:pw@localhost', 'u@example.com', ':pw@127.0.0.1', ''];
const TAILS = ['', ':8080', ':0', '/cb?code=1', '#x', '/a\\b', '@evil.example/', '%2F..%2F', '\n', ' x'];
const address = fc
  .oneof(
    fc.tuple(fc.constantFrom(...SCHEMES), fc.constantFrom(...HOSTS), fc.constantFrom(...TAILS)).map((parts) => parts.join('')),
    fc.webUrl({ withQueryParameters: true, withFragments: true }),
    fc.string({ maxLength: 30 }),
  );

const LOOPBACK = new Set(['localhost', '127.0.0.1', '[::1]']);
const parsed = (text: string) => {
  try {
    return new URL(text);
  } catch {
    return null;
  }
};

describe('the address checks under any text', () => {
  it('open in the system browser only https, or http on this machine, without credentials', () => {
    fc.assert(
      fc.property(address, (text) => {
        const url = parsed(text);
        const followable = isFollowableRedirect(text);
        expect(followable).toBe(url !== null && isOpenableUrl(url));
        if (!followable) return;
        expect(url!.username).toBe('');
        expect(url!.password).toBe('');
        expect(url!.protocol === 'https:' || (url!.protocol === 'http:' && LOOPBACK.has(url!.hostname))).toBe(true);
        expect(redirectOrigin(text)).toBe(url!.origin);
      }),
      { numRuns: 400 },
    );
  });

  it('link a lesson only to the web or the app, never a scheme of its own', () => {
    fc.assert(
      fc.property(address, (text) => {
        for (const native of [true, false]) {
          const target = linkTarget(text, { native });
          if (!target) continue;
          expect(/^https?:\/\//i.test(text) || /^\/(?![/\\])/.test(text) || text.startsWith('#')).toBe(true);
          // In the desktop program an app address stays in the window's hash route.
          if (native && !/^https?:\/\//i.test(text)) expect(target.href.startsWith('#') && !target.newWindow).toBe(true);
        }
        expect(linkTarget(text, { webOnly: true }) === null || /^https?:\/\//i.test(text)).toBe(true);
      }),
      { numRuns: 400 },
    );
  });

  it('find only http(s) addresses in a card text, and each whole up to a blank', () => {
    fc.assert(
      fc.property(fc.array(fc.oneof(address, fc.constantFrom(' ', '(', ')', '"', "'")), { maxLength: 8 }), (parts) => {
        const text = parts.join('');
        const found = firstUrl(text);
        if (found === '') return;
        expect(found).toMatch(/^https?:\/\/\S+$/);
        expect(text.includes(found)).toBe(true);
      }),
      { numRuns: 300 },
    );
  });

  it('give an id one path segment, or refuse it', () => {
    fc.assert(
      fc.property(fc.oneof(fc.constantFrom('', '.', '..', '../x', 'a/b', '?q', '#h', '%2e%2e'), fc.string({ maxLength: 12 }), fc.integer()), (id) => {
        let segment: string;
        try {
          segment = seg(id);
        } catch (error) {
          expect((error as Error).message).toBe('Identificador inválido.');
          expect(['', '.', '..']).toContain(String(id));
          return;
        }
        expect(segment).not.toMatch(/[/?#]/);
        expect(['', '.', '..']).not.toContain(segment);
        // The address resolves to one segment under its base, whatever the id.
        const url = new URL(`https://api.example/v1/x/${segment}/y`);
        expect(url.pathname.startsWith('/v1/x/')).toBe(true);
        expect(decodeURIComponent(url.pathname.split('/')[3])).toBe(String(id));
      }),
      { numRuns: 400 },
    );
  });
});
