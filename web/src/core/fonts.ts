// The Inter font sheet is a style sheet of its own, fetched on demand; the start waits for it so
// that the first frame is laid out with the right metrics (text still shows at once thanks to
// font-display: swap). Rejects when the sheet cannot be loaded.
export function loadFonts(): Promise<void> {
  return import('../styles/fonts.css').then(() => undefined);
}
