import { GraduationCap } from '@phosphor-icons/react';
import { useEffect, useState, type FormEvent } from 'react';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { assistantApi } from './assistantApi';
import { cookieText, SECURE_COOKIE, SESSION_COOKIE } from './lmsCookies';
import { LmsSessionController } from './lmsSessionController';

const field = { fontFamily: 'ui-monospace, monospace' } as const;

// The platform's session cookies pass through here once, to the service: they live in the form's
// fields only, emptied on success, on cancel and when the panel goes.
export function LmsSessionPanel() {
  const controller = useOwnedStore(() => new LmsSessionController(assistantApi));
  const { status, busy, message } = useStore(controller);
  const [editing, setEditing] = useState(false);
  const [first, setFirst] = useState('');
  const [second, setSecond] = useState('');

  useEffect(() => controller.refresh(), [controller]);

  const close = () => {
    setFirst('');
    setSecond('');
    setEditing(false);
  };

  const connect = async (event?: FormEvent) => {
    event?.preventDefault();
    const cookie = cookieText(first, second);
    if (cookie === null || busy) return;
    if (await controller.connect(cookie)) close();
  };

  const discard = () => void controller.discard();

  const valid = status?.valid === true;
  return (
    <section className="n-card" aria-label="AVA da faculdade" style={{ padding: 10, fontSize: 12 }}>
      <header className="flex items-center gap-2">
        <GraduationCap size={16} aria-hidden="true" style={{ color: valid ? 'var(--ok)' : undefined }} />
        <span style={{ fontWeight: 500 }}>AVA da faculdade</span>
        {status && (
          <span
            aria-hidden="true"
            style={{ width: 7, height: 7, borderRadius: 999, background: valid ? 'var(--ok)' : 'var(--bad)' }}
          />
        )}
      </header>
      {valid && !editing && <p style={{ margin: '4px 0 0', color: 'var(--color-neutral-400)' }}>sessão ativa: {status?.user}</p>}
      {!editing ? (
        <div className="flex flex-wrap items-center gap-2" style={{ marginTop: 6 }}>
          <button type="button" className="n-btn n-btn-outline" onClick={() => setEditing(true)}>
            {valid ? 'Renovar sessão' : 'Conectar sessão'}
          </button>
          {valid && (
            <button type="button" className="underline" disabled={busy} onClick={discard} style={{ fontSize: 11 }}>
              descartar sessão
            </button>
          )}
        </div>
      ) : (
        <form className="flex flex-col gap-2" style={{ marginTop: 6 }} onSubmit={connect}>
          <label className="flex flex-col gap-1">
            <span>{SESSION_COOKIE}</span>
            <input
              className="n-input"
              type="password"
              autoFocus
              autoComplete="off"
              spellCheck={false}
              placeholder="cole o valor"
              style={field}
              value={first}
              onChange={(e) => setFirst(e.target.value)}
            />
          </label>
          <label className="flex flex-col gap-1">
            <span>{SECURE_COOKIE}</span>
            <input
              className="n-input"
              type="password"
              autoComplete="off"
              spellCheck={false}
              placeholder="cole o valor"
              style={field}
              value={second}
              onChange={(e) => setSecond(e.target.value)}
            />
          </label>
          <div className="flex gap-2">
            <button type="submit" className="n-btn n-btn-primary" disabled={busy || first.trim() === ''}>
              {busy ? 'validando…' : 'Conectar'}
            </button>
            <button type="button" className="n-btn n-btn-ghost" onClick={close}>
              Cancelar
            </button>
          </div>
        </form>
      )}
      {message && (
        <p role="status" style={{ margin: '6px 0 0' }}>
          {message}
        </p>
      )}
      <details style={{ marginTop: 6 }}>
        <summary className="cursor-pointer" style={{ color: 'var(--color-neutral-400)' }}>
          como pegar?
        </summary>
        <p style={{ margin: '4px 0 0' }}>
          Com o AVA aberto: <strong>F12 → Application → Cookies</strong>. Copie o <strong>valor</strong> de cada cookie no campo
          correspondente (se vier com o nome junto, tudo bem: a UI limpa).
        </p>
        <p style={{ margin: '6px 0 0' }}>
          A sessão dura <strong>minutos</strong>: cole e faça o pedido em seguida. É credencial da universidade: descarte ao terminar.
        </p>
      </details>
    </section>
  );
}
