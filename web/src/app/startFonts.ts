// The first module the page evaluates (main.tsx imports it before anything else, and the build
// gives it a chunk of its own): it asks for the font sheet while the libraries are still being
// evaluated. The bootstrap waits for the same load and reports its failure.
import { startFontSheet } from '../core/fonts';

startFontSheet().catch(() => undefined);
