// A sheet with the study page's lesson generation, narrated class and review session, for the
// browser test against the stand-in service. The session comes from the host's vault (the test's
// stand-in relay), as the app restores it; the pieces are loaded on demand, as the page loads them.
import { createRoot } from 'react-dom/client';
import { restoreSession } from '../../../core/session';
import '../../../styles/app.css';

const root = createRoot(document.getElementById('root')!);
root.render(<p className="p-6 text-sm">Carregando…</p>);
void Promise.all([restoreSession(), import('./StudyTools')]).then(([session, { StudyTools }]) => {
  root.render(session ? <StudyTools /> : <p className="p-6 text-sm">Sem sessão.</p>);
});
