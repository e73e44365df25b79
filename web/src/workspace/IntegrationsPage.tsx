// Placeholder until the page itself is built.
export default function IntegrationsPage() {
  return (
    <section aria-label="Integrações" className="n-card p-6">
      <h2 className="text-lg">Integrações</h2>
    </section>
  );
}
