// Placeholder until the page itself is built.
export default function ProfilePage() {
  return (
    <section aria-label="Sobre você" className="n-card p-6">
      <h2 className="text-lg">Sobre você</h2>
    </section>
  );
}
