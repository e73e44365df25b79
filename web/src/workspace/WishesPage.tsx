// Placeholder until the page itself is built.
export default function WishesPage() {
  return (
    <section aria-label="Objetivos" className="n-card p-6">
      <h2 className="text-lg">Objetivos</h2>
    </section>
  );
}
