// The Inter font sheet is a style sheet of its own, fetched on demand; the start waits for it so
// that the first frame is laid out with the right metrics (text still shows at once thanks to
// font-display: swap). Rejects when the sheet cannot be loaded.
//
// Once the sheet is in, the faces of the weights the interface uses are fetched as well before the
// start goes on. Otherwise a face is only asked for by the first layout, and WebKit draws that
// layout's text only some 60 ms after the face has arrived; fetched beside the sheet the faces take
// a few milliseconds and the first frame is drawn in Inter at once. The other weights stay on
// demand. A face that cannot be loaded does not stop the start: its text keeps the fallback font.
export const START_WEIGHTS = [400, 500, 600] as const;

export function loadFonts(): Promise<void> {
  return import('../styles/fonts.css').then(() => loadStartFaces());
}

function loadStartFaces(): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return Promise.resolve();
  const faces = START_WEIGHTS.map((weight) => document.fonts.load(`${weight} 1em Inter`).catch(() => []));
  return Promise.all(faces).then(() => undefined);
}
