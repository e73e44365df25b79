import { START_WEIGHTS } from './fonts';

const fontsBefore = Object.getOwnPropertyDescriptor(document, 'fonts');
let load: ReturnType<typeof vi.fn>;

// A fresh module each time: the sheet is linked once per page.
async function freshFonts() {
  vi.resetModules();
  return import('./fonts');
}

const sheetLinks = () => Array.from(document.head.querySelectorAll<HTMLLinkElement>('link[rel=stylesheet]'));
const facePreloads = () => document.head.querySelectorAll('link[rel=preload]');

beforeEach(() => {
  document.head.innerHTML = '';
  load = vi.fn(() => Promise.resolve([]));
  Object.defineProperty(document, 'fonts', { configurable: true, value: { load } });
});

afterEach(() => {
  if (fontsBefore) Object.defineProperty(document, 'fonts', fontsBefore);
  else delete (document as { fonts?: unknown }).fonts;
});

test('the sheet is linked once, and the faces of the start weights load after it, before the start goes on', async () => {
  const { startFontSheet, loadFonts } = await freshFonts();
  const started = startFontSheet();
  let settle: () => void = () => undefined;
  load.mockImplementationOnce(() => new Promise((resolve) => (settle = () => resolve([]))));
  let done = false;
  const loading = loadFonts().then(() => (done = true));
  expect(sheetLinks()).toHaveLength(1);
  const [link] = sheetLinks();
  expect(link.crossOrigin).toBe('');
  expect(load).not.toHaveBeenCalled();

  link.dispatchEvent(new Event('load'));
  await started;
  await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(START_WEIGHTS.length));
  expect(load.mock.calls.map(([font]) => font)).toEqual(['400 1em Inter', '500 1em Inter', '600 1em Inter']);
  await Promise.resolve();
  expect(done).toBe(false);
  settle();
  await loading;
  expect(done).toBe(true);
});

test('a sheet that cannot be loaded fails the start, and a later call links it anew', async () => {
  const { loadFonts, FONT_SHEET_FAILED_TEXT } = await freshFonts();
  const first = loadFonts();
  sheetLinks()[0].dispatchEvent(new Event('error'));
  await expect(first).rejects.toThrow(FONT_SHEET_FAILED_TEXT);
  expect(sheetLinks()).toHaveLength(0);
  expect(facePreloads()).toHaveLength(0);

  const second = loadFonts();
  expect(sheetLinks()).toHaveLength(1);
  expect(facePreloads()).toHaveLength(START_WEIGHTS.length);
  sheetLinks()[0].dispatchEvent(new Event('load'));
  await expect(second).resolves.toBeUndefined();
});

test.each([
  ['a face that cannot be loaded', () => load.mockRejectedValueOnce(new DOMException('network', 'NetworkError'))],
  ['no font set', () => Object.defineProperty(document, 'fonts', { configurable: true, value: undefined })],
])('with %s the sheet alone is waited for', async (_case, arrange) => {
  const { loadFonts } = await freshFonts();
  arrange();
  const loading = loadFonts();
  sheetLinks()[0].dispatchEvent(new Event('load'));
  await expect(loading).resolves.toBeUndefined();
});
