import { StrictMode, useRef, useState, type ReactNode } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { renderSuspensible } from '../test/renderSuspensible';
import { useModalLayer } from './useModalLayer';

interface LayerProps {
  name: string;
  onClose?: () => void;
  escapes?: boolean;
  focusLast?: boolean;
  children?: ReactNode;
}

function Layer({ name, onClose, escapes = true, focusLast = false, children }: LayerProps) {
  const root = useRef<HTMLDivElement>(null);
  const last = useRef<HTMLButtonElement>(null);
  useModalLayer(root, { onEscape: escapes ? onClose : null, initialFocus: focusLast ? () => last.current : undefined });
  return (
    <div ref={root} role="dialog" aria-label={name}>
      <button type="button">{`${name} primeiro`}</button>
      <button type="button" disabled>
        {`${name} desligado`}
      </button>
      {children}
      <button ref={last} type="button">{`${name} último`}</button>
    </div>
  );
}

// A page with an opener in front of a layer; inside the layer a button opens a second layer over it.
function Page({ escapes = true, focusLast = false }: { escapes?: boolean; focusLast?: boolean }) {
  const [editor, setEditor] = useState(false);
  const [alert, setAlert] = useState(false);
  return (
    <>
      <nav>
        <button type="button" onClick={() => setEditor(true)}>
          Abrir
        </button>
        <button type="button">Atrás</button>
      </nav>
      {editor ? (
        <Layer name="editor" escapes={escapes} focusLast={focusLast} onClose={() => setEditor(false)}>
          <button type="button" onClick={() => setAlert(true)}>
            Alertar
          </button>
          <input aria-label="Lista" onKeyDown={(event) => event.key === 'Escape' && event.preventDefault()} />
        </Layer>
      ) : null}
      {alert ? <Layer name="alerta" onClose={() => setAlert(false)} /> : null}
    </>
  );
}

async function openEditor(props: { escapes?: boolean; focusLast?: boolean } = {}, strict = false) {
  render(strict ? <StrictMode><Page {...props} /></StrictMode> : <Page {...props} />);
  await userEvent.click(screen.getByRole('button', { name: 'Abrir' }));
}

const focused = () => document.activeElement?.textContent || document.activeElement?.getAttribute('aria-label');

describe('useModalLayer', () => {
  it.each([
    ['the first control', {}, 'editor primeiro'],
    ['the control the layer names', { focusLast: true }, 'editor último'],
  ])('moves the focus to %s on opening', async (_, props, expected) => {
    await openEditor(props);
    expect(focused()).toBe(expected);
  });

  it.each([
    ['Tab on the last control', 'editor último', '{Tab}', 'editor primeiro'],
    ['Shift+Tab on the first control', 'editor primeiro', '{Shift>}{Tab}{/Shift}', 'editor último'],
  ])('wraps with %s', async (_, from, keys, expected) => {
    await openEditor();
    screen.getByRole('button', { name: from }).focus();
    await userEvent.keyboard(keys);
    expect(focused()).toBe(expected);
  });

  it.each([
    ['nowhere', 'Tab', '{Tab}', 'editor primeiro'],
    ['nowhere', 'Shift+Tab', '{Shift>}{Tab}{/Shift}', 'editor último'],
    ["the layer's own box", 'Shift+Tab', '{Shift>}{Tab}{/Shift}', 'editor último'],
  ])('from %s, %s wraps to an end of the layer', async (from, _, keys, expected) => {
    await openEditor();
    const layer = screen.getByRole('dialog', { name: 'editor' });
    if (from === 'nowhere') (document.activeElement as HTMLElement).blur();
    else {
      layer.tabIndex = -1;
      layer.focus();
    }
    await userEvent.keyboard(keys);
    expect(focused()).toBe(expected);
  });

  it('makes the page behind inert while open and gives it back on closing', async () => {
    await openEditor();
    expect(screen.getByRole('dialog', { name: 'editor' }).closest('[inert]')).toBeNull();
    expect(document.querySelector('nav')).toHaveAttribute('inert');
    await userEvent.keyboard('{Escape}');
    expect(document.querySelector('[inert]')).toBeNull();
  });

  it.each([
    ['with Escape allowed', true, false, 'Abrir'],
    ['without Escape', false, true, 'editor primeiro'],
  ])('on Escape %s: open afterwards %s, focus on %s', async (_, escapes, stillOpen, focus) => {
    await openEditor({ escapes });
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'editor' }) !== null).toBe(stillOpen);
    expect(focused()).toBe(focus);
  });

  it('leaves Escape to a control inside that handled it', async () => {
    await openEditor();
    await userEvent.click(screen.getByRole('textbox', { name: 'Lista' }));
    await userEvent.keyboard('{Escape}');
    expect(screen.getByRole('dialog', { name: 'editor' })).toBeInTheDocument();
  });

  it('lets a layer over another take the keys until it closes', async () => {
    await openEditor();
    await userEvent.click(screen.getByRole('button', { name: 'Alertar' }));
    expect(focused()).toBe('alerta primeiro');
    expect(screen.getByRole('dialog', { name: 'editor' })).toHaveAttribute('inert');
    screen.getByRole('button', { name: 'alerta último' }).focus();
    await userEvent.keyboard('{Tab}');
    expect(focused()).toBe('alerta primeiro');

    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'alerta' })).toBeNull();
    expect(screen.getByRole('dialog', { name: 'editor' })).not.toHaveAttribute('inert');
    expect(document.querySelector('nav')).toHaveAttribute('inert');
    expect(focused()).toBe('Alertar');

    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'editor' })).toBeNull();
    expect(focused()).toBe('Abrir');
  });

  it('gives the focus to the layer below when the opener cannot take it back', async () => {
    await openEditor();
    const alertar = screen.getByRole('button', { name: 'Alertar' });
    await userEvent.click(alertar);
    alertar.remove();
    await userEvent.keyboard('{Escape}');
    expect(focused()).toBe('editor primeiro');
  });

  it('Escape calls the handler of the newest committed render, never one that did not commit', async () => {
    const told: string[] = [];
    const view = renderSuspensible((label) => <Layer name="editor" onClose={() => void told.push(label)} />, 'primeira');
    view.rerender('segunda');
    view.suspend('suspensa');
    await userEvent.keyboard('{Escape}');
    expect(told).toEqual(['segunda']);
  });

  it('works through the effects run twice in strict mode', async () => {
    await openEditor({}, true);
    expect(focused()).toBe('editor primeiro');
    expect(document.querySelector('nav')).toHaveAttribute('inert');
    await userEvent.keyboard('{Escape}');
    expect(document.querySelector('[inert]')).toBeNull();
    expect(focused()).toBe('Abrir');
  });

  it('keeps a field that took the focus itself through the effects run twice in strict mode', async () => {
    function Asking() {
      const [asking, setAsking] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setAsking(true)}>
            Perguntar
          </button>
          {asking ? (
            <Layer name="tutor" onClose={() => setAsking(false)}>
              <textarea aria-label="Pergunta" autoFocus />
            </Layer>
          ) : null}
        </>
      );
    }
    render(
      <StrictMode>
        <Asking />
      </StrictMode>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Perguntar' }));
    expect(focused()).toBe('Pergunta');
    await userEvent.keyboard('{Escape}');
    expect(focused()).toBe('Perguntar');
  });
});
