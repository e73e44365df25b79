// Placeholder until the page itself is built.
export default function AdminPage() {
  return (
    <section aria-label="Console" className="n-card p-6">
      <h2 className="text-lg">Console</h2>
    </section>
  );
}
