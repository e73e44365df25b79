// A page that shows the demo lesson with the study kit, for the browser test of formulas and
// widget frames under the host's content security policy. The kit is loaded on demand, as the
// pages that show lessons load it, so its chunk, style sheet and fonts arrive the same way.
import { createRoot } from 'react-dom/client';
import '../../styles/app.css';

const root = createRoot(document.getElementById('root')!);
root.render(<p className="p-6 text-sm">Carregando a lição…</p>);
void import('./LessonSheet').then(({ LessonSheet }) => {
  const probeOrigin = new URLSearchParams(location.search).get('probe');
  root.render(<LessonSheet probeOrigin={probeOrigin} />);
});
