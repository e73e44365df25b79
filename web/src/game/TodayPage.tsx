// Placeholder until the page itself is built.
export default function TodayPage() {
  return (
    <section aria-label="Hoje" className="n-card p-6">
      <h2 className="text-lg">Hoje</h2>
    </section>
  );
}
