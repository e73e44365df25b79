// Placeholder until the page itself is built.
export default function AnalyticsPage() {
  return (
    <section aria-label="Progresso" className="n-card p-6">
      <h2 className="text-lg">Progresso</h2>
    </section>
  );
}
