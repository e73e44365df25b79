// A lesson page with the handwriting overlay over it, for the browser test of drawing, the
// calculator and the saved page. The overlay loads on first use, as the study page loads it.
// The test passes the stand-in's origin, a session token and a track as `?service=&token=&track=`;
// saving uploads the page there as a source and records what was sent as `window.__QM_SAVED__`.
import { Suspense, lazy, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../styles/app.css';

const HandwritingCanvas = lazy(() => import('../../study/kit/HandwritingCanvas'));

interface SavedPage {
  name: string;
  type: string;
  size: number;
  /** The PNG's own width and height, from its header. */
  width: number;
  height: number;
  status: number;
  answer: unknown;
}

declare global {
  interface Window {
    __QM_SAVED__?: SavedPage[];
  }
}

const params = new URLSearchParams(location.search);

async function upload(file: File): Promise<void> {
  const form = new FormData();
  form.append('file', file);
  const response = await fetch(`${params.get('service')}/api/v1/study/tracks/by-id/${params.get('track')}/sources`, {
    method: 'POST',
    body: form,
    headers: { Authorization: `Bearer ${params.get('token')}` },
  });
  const header = new DataView(await file.slice(16, 24).arrayBuffer());
  (window.__QM_SAVED__ ??= []).push({
    name: file.name,
    type: file.type,
    size: file.size,
    width: header.getUint32(0),
    height: header.getUint32(4),
    status: response.status,
    answer: await response.json(),
  });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
}

function InkSheet() {
  const [open, setOpen] = useState(false);
  return (
    <main className="mx-auto max-w-3xl space-y-4 p-6">
      <h1 className="text-2xl font-semibold">Derivadas: a regra da cadeia</h1>
      <p>
        Quando uma função é composta, como sen(3x), a derivada é o produto da derivada de fora, avaliada na função de
        dentro, pela derivada de dentro: 3·cos(3x).
      </p>
      <p>Tente à mão: derive (2x + 1)³ e confira com a calculadora o valor em x = 1,5.</p>
      <button type="button" className="n-btn n-btn-primary" onClick={() => setOpen(true)}>
        Anotar à mão
      </button>
      {open && (
        <Suspense fallback={null}>
          <HandwritingCanvas titulo="Anotação: Cálculo 1" onClose={() => setOpen(false)} onSave={upload} />
        </Suspense>
      )}
    </main>
  );
}

createRoot(document.getElementById('root')!).render(<InkSheet />);
