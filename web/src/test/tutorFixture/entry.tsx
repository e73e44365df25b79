// A page that shows the tutor kit against the stand-in service, for the browser test: the demo
// account's materials on the sheet and the tutor panel over it. The token and user come in the
// address, since the sheet has no host to keep the session.
import { createRoot } from 'react-dom/client';
import '../../styles/app.css';
import { resetSessionVaultForTests, sessionVault } from '../../core/session';
import { memoryVaultBackend, sessionFor } from '../fakeSession';

const params = new URLSearchParams(location.search);
const root = createRoot(document.getElementById('root')!);
root.render(<p className="p-6 text-sm">Carregando o professor…</p>);

async function start() {
  const userId = params.get('user') ?? 'u-demo';
  resetSessionVaultForTests(memoryVaultBackend());
  await sessionVault().save(sessionFor(userId, params.get('token') ?? ''));
  const { TutorSheet } = await import('./TutorSheet');
  root.render(<TutorSheet />);
}

void start();
