// Placeholder until the page itself is built.
export default function PaperReviewPage() {
  return (
    <section aria-label="Paper Review" className="n-card p-6">
      <h2 className="text-lg">Paper Review</h2>
    </section>
  );
}
