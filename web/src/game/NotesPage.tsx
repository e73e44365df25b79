// Placeholder until the page itself is built.
export default function NotesPage() {
  return (
    <section aria-label="Notas" className="n-card p-6">
      <h2 className="text-lg">Notas</h2>
    </section>
  );
}
