import type { AssistantRequest } from '../core/pageLinks';

// Placeholder until the assistant itself is built. It shows a pending request without consuming it.
export default function ArquitetoPage({ initialRequest }: { initialRequest?: AssistantRequest | null; onRequestConsumed?: () => void }) {
  return (
    <section aria-label="Assistente" className="n-card p-6 flex flex-col gap-2">
      <h2 className="text-lg">Assistente</h2>
      {initialRequest && <p>Pedido pendente: {initialRequest.title}</p>}
    </section>
  );
}
