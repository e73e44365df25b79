// A page with one dictated field, for the browser test of dictation by recording: the real
// VoiceInput against the stand-in service, signed in with the token given in the address.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../styles/app.css';
import { VoiceInput } from '../../core/VoiceInput';
import { resetSessionVaultForTests } from '../../core/session';

const params = new URLSearchParams(location.search);
const token = params.get('token') ?? '';
const vault = resetSessionVaultForTests({
  read: async () => ({ token, user: { user_id: 'u-demo', email: 'demo@quillmark.app', name: 'Demo' } }),
  write: async () => {},
  remove: async () => {},
});

function Field() {
  const [value, setValue] = useState('Minha nota');
  return (
    <div style={{ padding: 20, width: 500 }}>
      <VoiceInput aria-label="Nota" className="n-input" value={value} onChange={(e) => setValue(e.target.value)} />
    </div>
  );
}

void vault.restore().then(() => createRoot(document.getElementById('root')!).render(<Field />));
