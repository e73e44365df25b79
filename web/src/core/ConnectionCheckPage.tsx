import { useEffect, useRef, useState } from 'react';
import { API_BASE, APP_PLATFORM } from './config';
import { reportNativeError } from './native';
import { PAGE, pageHref } from './pageKeys';

const CHECK_TIMEOUT_MS = 15_000;
const CHECK_FAILED_TEXT = 'Não foi possível acessar a API nesta origem. Verifique conexão e CORS.';

// The service's public configuration, asked without a token: this page works signed out and must
// show whether this origin can reach the API at all, so it stays outside the signed-in client.
async function fetchPublicConfig(signal: AbortSignal): Promise<{ signup_enabled?: unknown }> {
  const response = await fetch(`${API_BASE}/auth/config`, { method: 'GET', signal });
  if (!response.ok) throw new Error(`API respondeu HTTP ${response.status}.`);
  return (await response.json()) as { signup_enabled?: unknown };
}

const PAGE_LEFT = Symbol('page left');

export function ConnectionCheckPage() {
  const [checking, setChecking] = useState(false);
  const [result, setResult] = useState<string | null>(null);
  const running = useRef<AbortController | null>(null);

  // Leaving the page stops the check; its late answer then changes nothing.
  useEffect(
    () => () => {
      running.current?.abort(PAGE_LEFT);
    },
    [],
  );

  const check = async () => {
    const controller = new AbortController();
    running.current = controller;
    const timer = setTimeout(() => controller.abort(new Error('A verificação excedeu 15 segundos.')), CHECK_TIMEOUT_MS);
    setChecking(true);
    try {
      const config = await fetchPublicConfig(controller.signal);
      if (controller.signal.reason === PAGE_LEFT) return;
      setResult(`Conexão disponível. Cadastro público ${config?.signup_enabled ? 'aberto' : 'fechado'}.`);
    } catch (error) {
      if (controller.signal.reason === PAGE_LEFT) return;
      setResult(CHECK_FAILED_TEXT);
      reportNativeError(error);
    } finally {
      clearTimeout(timer);
      if (running.current === controller) running.current = null;
      if (controller.signal.reason !== PAGE_LEFT) setChecking(false);
    }
  };

  return (
    <main className="max-w-2xl mx-auto p-6 flex flex-col gap-5">
      <h1 className="text-2xl font-semibold">Prova técnica do Quillmark</h1>
      <div className="n-card p-4 flex flex-col gap-1 text-sm">
        <p>App: {APP_PLATFORM}</p>
        <p>
          Origem: <span className="font-mono">{window.location.origin}</span>
        </p>
        <p>
          API: <span className="font-mono break-all">{API_BASE}</span>
        </p>
        <p style={{ color: 'var(--color-neutral-400)' }}>Esta verificação consulta somente a configuração pública do servidor.</p>
      </div>
      <div>
        <button type="button" className="n-btn n-btn-primary" disabled={checking} onClick={() => void check()}>
          {checking ? 'Verificando...' : 'Verificar conexão'}
        </button>
      </div>
      {result !== null && <p role="status">{result}</p>}
      <div>
        <a href={pageHref(PAGE.today)} className="n-btn">
          Voltar para o app
        </a>
      </div>
    </main>
  );
}
