import { useEffect, useState } from 'react';
import { McpAccessList } from './McpAccessList';
import { MCP_AUTHORIZE_PREFIX } from './mcpAccess';
import { McpConsentScreen } from './McpConsentScreen';

const RETURNED_NOTICE = 'Decisão enviada. O agente foi aberto no navegador.';

/** The pending request named by an authorisation address, or null for any other address. */
export function authorizeRequestId(hash: string): string | null {
  if (!hash.startsWith(MCP_AUTHORIZE_PREFIX)) return null;
  return new URLSearchParams(hash.slice(hash.indexOf('?') + 1)).get('request') ?? '';
}

export default function IntegrationsPage() {
  const [hash, setHash] = useState(() => window.location.hash);
  const [returned, setReturned] = useState(false);

  useEffect(() => {
    const follow = () => setHash(window.location.hash);
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);

  const requestId = authorizeRequestId(hash);
  if (requestId !== null) {
    return (
      <McpConsentScreen
        key={requestId}
        requestId={requestId}
        onDecided={() => {
          setReturned(true);
          setHash(window.location.hash);
        }}
      />
    );
  }
  return <McpAccessList initialNotice={returned ? RETURNED_NOTICE : null} />;
}
