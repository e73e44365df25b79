import { loadFonts, START_WEIGHTS } from './fonts';

const fontsBefore = Object.getOwnPropertyDescriptor(document, 'fonts');
let load: ReturnType<typeof vi.fn>;

beforeEach(() => {
  load = vi.fn(() => Promise.resolve([]));
  Object.defineProperty(document, 'fonts', { configurable: true, value: { load } });
});

afterEach(() => {
  if (fontsBefore) Object.defineProperty(document, 'fonts', fontsBefore);
  else delete (document as { fonts?: unknown }).fonts;
});

test('after the sheet, the faces of the weights the interface uses are fetched before the start goes on', async () => {
  let settle: () => void = () => undefined;
  load.mockImplementationOnce(() => new Promise((resolve) => (settle = () => resolve([]))));
  let done = false;
  const loading = loadFonts().then(() => (done = true));
  // The sheet is a module import first: slow to transform on a loaded machine.
  await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(START_WEIGHTS.length), { timeout: 15_000 });
  expect(load.mock.calls.map(([font]) => font)).toEqual(['400 1em Inter', '500 1em Inter', '600 1em Inter']);
  await Promise.resolve();
  expect(done).toBe(false);
  settle();
  await loading;
  expect(done).toBe(true);
});

test('a face that cannot be loaded does not stop the start', async () => {
  load.mockRejectedValueOnce(new DOMException('network', 'NetworkError'));
  await expect(loadFonts()).resolves.toBeUndefined();
});

test('without a font set the sheet alone is waited for', async () => {
  Object.defineProperty(document, 'fonts', { configurable: true, value: undefined });
  await expect(loadFonts()).resolves.toBeUndefined();
});
