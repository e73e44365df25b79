import { createRoot } from 'react-dom/client';

function Placeholder() {
  return <main style={{ fontFamily: 'sans-serif', padding: 32 }}>Quillmark</main>;
}

createRoot(document.getElementById('root')!).render(<Placeholder />);
