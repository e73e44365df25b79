// A page of two assistant replies, for the browser test of the reply renderer: one holding every
// shape of the line format, one made of hostile input that must show as text.
import { createRoot } from 'react-dom/client';
import './fixture.css';
import '../../styles/fonts.css';
import { MessageRenderer } from '../../assistant/MessageRenderer';
import { EVERY_SHAPE_REPLY, HOSTILE_REPLY } from '../replyFixtures';

function Replies() {
  return (
    <main className="mx-auto flex max-w-3xl flex-col gap-4 p-4">
      {[EVERY_SHAPE_REPLY, HOSTILE_REPLY].map((reply, i) => (
        <article key={i} aria-label={`Resposta ${i + 1}`} className="n-card p-4">
          <MessageRenderer content={reply} />
        </article>
      ))}
    </main>
  );
}

createRoot(document.getElementById('root')!).render(<Replies />);
