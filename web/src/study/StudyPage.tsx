// Placeholder until the page itself is built.
export default function StudyPage() {
  return (
    <section aria-label="Estudo" className="n-card p-6">
      <h2 className="text-lg">Estudo</h2>
    </section>
  );
}
