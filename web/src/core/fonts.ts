// The Inter font sheet is a style sheet of its own; the start waits for it so that the first frame
// is laid out with the right metrics (text still shows at once thanks to font-display: swap).
//
// The page asks for the sheet before anything else runs (app/startFonts.ts, the first module the
// document evaluates), so the sheet and its faces arrive while the libraries are still being
// evaluated instead of after them.
//
// Once the sheet is in, the faces of the weights the interface uses are fetched as well before the
// start goes on. Otherwise a face is only asked for by the first layout, and WebKit draws that
// layout's text only some 60 ms after the face has arrived; fetched beside the sheet the faces take
// a few milliseconds and the first frame is drawn in Inter at once. The other weights stay on
// demand. A face that cannot be loaded does not stop the start: its text keeps the fallback font.
import sheetAddress from '../styles/fonts.css?url';
import face400 from '@fontsource/inter/files/inter-latin-400-normal.woff2?url';
import face500 from '@fontsource/inter/files/inter-latin-500-normal.woff2?url';
import face600 from '@fontsource/inter/files/inter-latin-600-normal.woff2?url';

export const START_WEIGHTS = [400, 500, 600] as const;

// The files of the start weights' faces. The sheet names these same files (the build gives one file
// one address), so the faces that the start waits for are already being fetched while it loads.
const START_FACES: Record<(typeof START_WEIGHTS)[number], string> = { 400: face400, 500: face500, 600: face600 };

export const FONT_SHEET_FAILED_TEXT = 'A folha de fontes não carregou';

let sheet: Promise<void> | null = null;

/** Links the font sheet into the document once; resolves when it has loaded. A failed load may be asked again. */
export function startFontSheet(): Promise<void> {
  sheet ??= new Promise<void>((resolve, reject) => {
    // The face preloads go with the sheet: a failed sheet takes them along, so asking again does
    // not add a second set.
    const preloads = Object.values(START_FACES).map((address) => {
      const preload = document.createElement('link');
      preload.rel = 'preload';
      preload.as = 'font';
      preload.type = 'font/woff2';
      preload.crossOrigin = '';
      preload.href = address;
      return preload;
    });
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.crossOrigin = '';
    link.href = sheetAddress;
    link.addEventListener('load', () => resolve(), { once: true });
    link.addEventListener(
      'error',
      () => {
        link.remove();
        for (const preload of preloads) preload.remove();
        sheet = null;
        reject(new Error(`${FONT_SHEET_FAILED_TEXT} (${sheetAddress}).`));
      },
      { once: true },
    );
    document.head.append(link, ...preloads);
  });
  return sheet;
}

/** The sheet, then the faces of the start weights. Rejects when the sheet cannot be loaded. */
export function loadFonts(): Promise<void> {
  return startFontSheet().then(() => loadStartFaces());
}

function loadStartFaces(): Promise<void> {
  if (!document.fonts) return Promise.resolve();
  const faces = START_WEIGHTS.map((weight) => document.fonts.load(`${weight} 1em Inter`).catch(() => []));
  return Promise.all(faces).then(() => undefined);
}
