import {
  EyeIcon,
  EyeSlashIcon,
  GraduationCapIcon,
  KanbanIcon,
  RobotIcon,
  WarningCircleIcon,
  type Icon,
} from '@phosphor-icons/react';
import { useEffect, useId, useState, type FormEvent, type ReactNode } from 'react';
import { useAuth } from './AuthProvider';
import { LOGIN_FALLBACK_TEXT, readSignupEnabled, SESSION_NOT_KEPT_TEXT } from './authRequests';
import { NATIVE_CHECK, pageHref } from './pageKeys';
import { Spinner } from './Spinner';
import { failureText } from './failureText';
import { Tabs } from './Tabs';

type Mode = 'login' | 'signup';
const MODES: readonly Mode[] = ['login', 'signup'];
const MODE_LABELS: Record<Mode, string> = { login: 'Entrar', signup: 'Criar conta' };

const FEATURES: ReadonlyArray<{ icon: Icon; text: string }> = [
  { icon: KanbanIcon, text: 'Tarefas organizadas' },
  { icon: GraduationCapIcon, text: 'Lição diária adaptativa' },
  { icon: RobotIcon, text: 'Assistente no Telegram' },
];

function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-[12px] text-[var(--color-neutral-400)]">
        {label}
      </label>
      {children}
    </div>
  );
}

export function LoginPage() {
  const { login, signup } = useAuth();
  const [signupOffered, setSignupOffered] = useState(false);
  const [mode, setMode] = useState<Mode>('login');
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [showPassword, setShowPassword] = useState(false);
  const ids = useId();

  useEffect(() => {
    const controller = new AbortController();
    let live = true;
    readSignupEnabled(controller.signal).then((enabled) => {
      if (live) setSignupOffered(enabled);
    });
    return () => {
      live = false;
      controller.abort();
    };
  }, []);

  const signingUp = mode === 'signup' && signupOffered;
  const incomplete = email === '' || password === '' || (signingUp && name === '');

  const chooseMode = (next: Mode) => {
    setMode(next);
    setError('');
  };

  const onSubmit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || incomplete) return;
    setError('');
    setBusy(true);
    try {
      if (signingUp) await signup(name, email, password);
      else await login(email, password);
    } catch (failure) {
      // Only the host's vault rejects with a bare text here: the service accepted the credentials and
      // the session could not be kept on this computer, which must not read like a wrong password.
      setError(typeof failure === 'string' ? SESSION_NOT_KEPT_TEXT : failureText(failure, LOGIN_FALLBACK_TEXT));
    } finally {
      setBusy(false);
    }
  };

  return (
    // The room at the bottom is the version footer's, which the app places there.
    <div
      className="flex min-h-screen flex-wrap pb-[calc(88px+env(safe-area-inset-bottom))]"
      style={{
        background: [
          'radial-gradient(60% 50% at 0% 0%, color-mix(in srgb, var(--color-accent) 14%, transparent), transparent 70%)',
          'radial-gradient(60% 50% at 100% 100%, color-mix(in srgb, var(--color-accent) 8%, transparent), transparent 70%)',
          'var(--color-bg)',
        ].join(', '),
      }}
    >
      <section
        className="flex grow basis-[420px] flex-col justify-between gap-10"
        style={{ padding: 'clamp(24px, 5vw, 48px) clamp(20px, 4vw, 40px)' }}
      >
        <div className="flex items-center gap-2.5">
          <span
            aria-hidden="true"
            className="flex h-7 w-7 items-center justify-center rounded-md text-[var(--color-accent-300)]"
            style={{ boxShadow: '0 0 0 1px var(--color-accent)' }}
          >
            <GraduationCapIcon size={16} />
          </span>
          <span className="text-[15px] font-medium">Quillmark</span>
        </div>

        <div className="flex max-w-[520px] flex-col gap-4">
          <p className="n-kicker">BEM-VINDO AO QUILLMARK</p>
          <h1
            className="font-semibold"
            style={{ fontSize: 'clamp(32px, 5vw, 44px)', lineHeight: 1.05, letterSpacing: '-0.025em' }}
          >
            Aprenda um pouco. Avance todos os dias.
          </h1>
          <p className="text-[15px] text-[var(--color-neutral-400)]">
            Organize suas tarefas, estude no seu ritmo e acompanhe seu progresso. Um só lugar para transformar seus
            objetivos em prática.
          </p>
        </div>

        <ul className="flex flex-wrap gap-x-5 gap-y-2 text-[12px] text-[var(--color-neutral-500)]">
          {FEATURES.map(({ icon: FeatureIcon, text }) => (
            <li key={text} className="flex items-center gap-1.5">
              <FeatureIcon size={14} aria-hidden="true" />
              {text}
            </li>
          ))}
        </ul>
      </section>

      <section className="flex grow basis-[380px] items-center justify-center px-6 py-10">
        <div
          className="relative w-full max-w-[380px] rounded-[var(--radius-lg)] p-[26px]"
          style={{
            background:
              'linear-gradient(180deg, color-mix(in srgb, var(--color-accent) 9%, var(--color-surface)), var(--color-surface))',
            boxShadow:
              '0 0 0 1px color-mix(in srgb, var(--color-accent) 35%, transparent), 0 24px 60px -12px rgb(0 0 0 / 0.6)',
          }}
        >
          <span
            aria-hidden="true"
            className="pointer-events-none absolute left-0 top-0 h-3.5 w-3.5 rounded-tl-[var(--radius-lg)] border-l-2 border-t-2 border-[var(--color-accent-400)]"
          />
          <span
            aria-hidden="true"
            className="pointer-events-none absolute bottom-0 right-0 h-3.5 w-3.5 rounded-br-[var(--radius-lg)] border-b-2 border-r-2 border-[var(--color-accent-400)]"
          />

          <form className="flex flex-col gap-4" onSubmit={onSubmit} noValidate>
            {signupOffered && (
              <Tabs
                label="Entrar ou criar conta"
                keys={MODES}
                selected={mode}
                onSelect={chooseMode}
                className="flex gap-1 rounded-[var(--radius-md)] p-1"
                style={{ boxShadow: '0 0 0 1px var(--color-divider)' }}
                renderTab={(tabMode, active) => ({
                  className: `flex-1 rounded-[var(--radius-sm)] px-3 py-1.5 text-[13px] ${
                    active ? 'text-[var(--color-accent-200)]' : 'text-[var(--color-neutral-400)]'
                  }`,
                  style: active ? { background: 'color-mix(in srgb, var(--color-accent) 14%, transparent)' } : undefined,
                  children: MODE_LABELS[tabMode],
                })}
              />
            )}

            {error && (
              <div
                role="alert"
                className="flex items-start gap-2 rounded-[var(--radius-md)] px-3 py-2 text-[13px] text-[var(--bad-text)]"
                style={{ background: 'color-mix(in srgb, var(--bad) 12%, transparent)' }}
              >
                <WarningCircleIcon size={16} aria-hidden="true" className="mt-px shrink-0" />
                <span>{error}</span>
              </div>
            )}

            {signingUp && (
              <Field id={`${ids}-name`} label="Nome">
                <input
                  id={`${ids}-name`}
                  className="n-input"
                  type="text"
                  placeholder="Seu nome"
                  autoComplete="name"
                  autoFocus
                  required
                  value={name}
                  onChange={(e) => setName(e.target.value)}
                />
              </Field>
            )}

            <Field id={`${ids}-email`} label="Email">
              <input
                id={`${ids}-email`}
                className="n-input"
                type="email"
                placeholder="voce@exemplo.com"
                autoComplete="email"
                autoFocus={!signingUp}
                required
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            </Field>

            <Field id={`${ids}-password`} label="Senha">
              <div className="relative">
                <input
                  id={`${ids}-password`}
                  className="n-input pr-10"
                  type={showPassword ? 'text' : 'password'}
                  placeholder="Sua senha"
                  autoComplete={signingUp ? 'new-password' : 'current-password'}
                  required
                  value={password}
                  onChange={(e) => setPassword(e.target.value)}
                />
                <button
                  type="button"
                  tabIndex={-1}
                  aria-label={showPassword ? 'Esconder senha' : 'Mostrar senha'}
                  className="absolute inset-y-0 right-0 flex w-10 items-center justify-center text-[var(--color-neutral-400)] hover:text-[var(--color-text)]"
                  onClick={() => setShowPassword((shown) => !shown)}
                >
                  {showPassword ? <EyeSlashIcon size={16} aria-hidden="true" /> : <EyeIcon size={16} aria-hidden="true" />}
                </button>
              </div>
            </Field>

            <button
              type="submit"
              className="n-btn n-btn-primary min-h-[42px] text-[14px]"
              disabled={busy || incomplete}
              aria-busy={busy}
            >
              {busy && <Spinner />}
              {signingUp ? 'Criar conta' : 'Entrar'}
            </button>

            <p className="text-[11.5px] text-[var(--color-neutral-500)]">Entre para retomar suas tarefas e estudos.</p>
            <a href={pageHref(NATIVE_CHECK)} className="text-[12px] text-[var(--color-accent-300)] underline-offset-2 hover:underline">
              Verificar conexão do app
            </a>
          </form>
        </div>
      </section>
    </div>
  );
}
